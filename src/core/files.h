// What core asks of the host's files: opening, writing and closing them, and joining and splitting their names. Both
// '/' and '\' separate directories; a path that is built here uses '/'. The host defines these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace halcyra {

struct File_Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// An open file. One that was written to is closed with close_file, which tells whether the writing succeeded.
using File = std::unique_ptr<std::FILE, File_Closer>;

/// Opens a file in one of the modes of fopen; null on failure, and for a directory. Child programs do not inherit it.
File open_file(std::string_view path, const char* mode);

/// False when some of what was written has not reached the file.
[[nodiscard]] bool close_file(File file);

[[nodiscard]] bool write_text(std::FILE& file, std::string_view text);

/// None for a pipe or a device.
std::optional<std::uint64_t> file_size(std::FILE& file);

bool standard_output_is_terminal();

struct Split_Path {
    std::string_view directory; ///< with its closing separator; empty when the path has none
    std::string_view file;
};

Split_Path split_directory(std::string_view path);
std::string join_path(std::string_view directory, std::string_view name);
bool is_absolute_path(std::string_view path);

} // namespace halcyra
