// The rest of what the host does with files and their names.
#pragma once

#include "core/files.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace halcyra {

bool truncate_file(std::FILE& file, std::uint64_t size);

bool remove_file(std::string_view path);
bool rename_file(std::string_view from, std::string_view to);

/// The path as the operating system wants it.
std::string host_path(std::string_view path);

std::string current_directory();

/// The running program's own file, however it was started.
std::string executable_path();

} // namespace halcyra
