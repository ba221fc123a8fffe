/*
 * Wraps the C library's and the system's file calls for paths written with either kind of slash.
 * Names pass through host_path before they reach the system, and failures come back as return
 * values instead of exceptions for the system's errors.
 */
#include "platform/host/files.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace halcyra {
namespace {

constexpr std::string_view SEPARATORS = "/\\";

bool is_separator(char c)
{
    return SEPARATORS.find(c) != std::string_view::npos;
}

// If fstat fails, the status stays zero, which is neither a directory nor a regular file.
struct stat status_of(std::FILE& file)
{
    struct stat status = {};
    fstat(fileno(&file), &status);
    return status;
}

} // namespace

File open_file(std::string_view path, const char* mode)
{
    // The C library's flag 'e' keeps programs started later from inheriting the file: "rb" becomes
    // "rbe".
    const std::string close_on_exec_mode = std::string(mode) + 'e';
    File file(std::fopen(host_path(path).c_str(), close_on_exec_mode.c_str()));
    // Opening a directory for reading succeeds on Linux and only the reads fail, so it is turned
    // away here.
    if (file && S_ISDIR(status_of(*file).st_mode)) {
        file.reset();
        // Set after the close, which could itself change errno.
        errno = EISDIR;
    }
    return file;
}

bool close_file(File file)
{
    // An earlier failed write shows only here, and must be looked up before the stream is gone;
    // fclose reports what fails in the last flush. The file must not be null.
    const bool sound = !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && sound;
}

bool write_text(std::FILE& file, std::string_view text)
{
    return text.empty() || std::fwrite(text.data(), 1, text.size(), &file) == text.size();
}

// None for a pipe or terminal, which has no size to speak of. Text still in the stream's buffer is
// not counted.
std::optional<std::uint64_t> file_size(std::FILE& file)
{
    const struct stat status = status_of(file);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return status.st_size;
}

bool standard_output_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

// Acts on the descriptor: the stream's buffer is not flushed and its position does not move.
bool truncate_file(std::FILE& file, std::uint64_t size)
{
    return ftruncate(fileno(&file), static_cast<off_t>(size)) == 0;
}

bool remove_file(std::string_view path)
{
    return std::remove(host_path(path).c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to)
{
    return std::rename(host_path(from).c_str(), host_path(to).c_str()) == 0;
}

std::string linked_path(std::string_view path)
{
    std::error_code unresolved;
    const std::filesystem::path target = std::filesystem::canonical(host_path(path), unresolved);
    return unresolved ? host_path(path) : target.string();
}

bool take_permissions(std::FILE& file, std::string_view model)
{
    struct stat status = {};
    // The mask drops the file type but keeps the set-ID and sticky bits along with the ordinary
    // permissions.
    return stat(host_path(model).c_str(), &status) == 0 && fchmod(fileno(&file), status.st_mode & ALLPERMS) == 0;
}

Split_Path split_directory(std::string_view path)
{
    // Without a separator, npos + 1 wraps to 0: the directory is empty and the whole path is the
    // name. "a/b.txt" splits into "a/" and "b.txt".
    const std::size_t file_start = path.find_last_of(SEPARATORS) + 1;
    return {path.substr(0, file_start), path.substr(file_start)};
}

std::string join_path(std::string_view directory, std::string_view name)
{
    std::string path(directory);
    // An empty directory gets no slash, which would make a relative name absolute.
    if (!path.empty() && !is_separator(path.back()))
        path += '/';
    return host_path(path.append(name));
}

// A drive letter does not count: "C:\x" is taken as relative.
bool is_absolute_path(std::string_view path)
{
    return !path.empty() && is_separator(path.front());
}

std::string host_path(std::string_view path)
{
    std::string converted(path);
    std::ranges::replace(converted, '\\', '/');
    return converted;
}

std::string current_directory()
{
    std::error_code ignored;
    // On failure the result is empty.
    return std::filesystem::current_path(ignored);
}

std::string executable_path()
{
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/exe", ignored);
}

} // namespace halcyra
