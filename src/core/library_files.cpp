/*
 * Turns a name into an open file and reads open files to their end. The search takes the name as
 * it stands first and then, unless it is an absolute path, joins it to the library paths in their
 * order. At each place the default extensions are tried before the bare name. The first file that
 * opens wins, and the path that opened it is returned with it.
 */
#include "core/library_files.h"

#include "core/messages.h"
#include "core/options.h"

#include <cerrno>
#include <cstring>

namespace halcyra {
namespace {

constexpr std::size_t LONGEST_EXTENSION = 4; // with its '.'
constexpr std::size_t READ_STEP = 4096;

std::optional<Library_File> open_with_extensions(const std::string& name, const Default_Extensions& extensions)
{
    for (const std::string_view extension : {extensions.first, extensions.second}) {
        std::string path = name + std::string(extension);
        // An empty extension is skipped, because the bare name has its turn after the loop.
        if (File file = extension.empty() ? nullptr : open_file(path, "r"))
            return Library_File{std::move(file), std::move(path)};
    }
    if (File file = open_file(name, "r"))
        return Library_File{std::move(file), name};
    return std::nullopt;
}

} // namespace

bool name_has_extension(std::string_view name)
{
    const std::string_view file = split_directory(name).file;
    const std::size_t dot = file.rfind('.');
    // The length counts the dot: "a.inc" gives 4 and has an extension, while "a.json" gives 5 and
    // still gets the default ones.
    return dot != std::string_view::npos && file.size() - dot <= LONGEST_EXTENSION;
}

std::optional<Library_File> Open_Library_File(std::string_view name, const Default_Extensions& extensions,
                                              If_Missing if_missing)
{
    const Default_Extensions tried = name_has_extension(name) ? Default_Extensions{} : extensions;
    if (auto found = open_with_extensions(std::string(name), tried))
        return found;
    if (!is_absolute_path(name))
        for (const std::string& directory : options.library_paths)
            if (auto found = open_with_extensions(join_path(directory, name), tried))
                return found;

    if (if_missing == If_Missing::Report)
        Fatal_Message("Could not find file '%s%s'\n", std::string(name).c_str(), std::string(tried.first).c_str());
    return std::nullopt;
}

File_Bytes read_to_end(std::FILE& file, const std::string& path)
{
    // One byte more than the file's size, so that a single read also meets the end.
    File_Bytes bytes(file_size(file).value_or(READ_STEP) + 1);
    std::size_t size = 0;
    // A full buffer may mean that more follows, so it doubles and reading goes on: without a known
    // size it grows from 4097 to 8194 bytes. A short read is the end or an error, which ferror
    // tells apart.
    while ((size += std::fread(bytes.data() + size, 1, bytes.size() - size, &file)) == bytes.size())
        bytes.resize(2 * size);
    if (std::ferror(&file))
        Fatal_Error("Error reading %s: %s.\n", path.c_str(), std::strerror(errno));
    bytes.resize(size);
    return bytes;
}

} // namespace halcyra
