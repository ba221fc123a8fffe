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

/// The file that a path names, at the end of any links; the path itself where they lead nowhere.
std::string linked_path(std::string_view path);

/// Gives an open file the permissions of the file at `model`.
bool take_permissions(std::FILE& file, std::string_view model);

/// The path as the operating system wants it.
std::string host_path(std::string_view path);

std::string current_directory();

/// The running program's own file, however it was started.
std::string executable_path();

} // namespace halcyra
