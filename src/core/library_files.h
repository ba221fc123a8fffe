// Finding and reading the files that a scene or an option names.
#pragma once

#include "core/files.h"
#include "core/owners.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace halcyra {

/// Tried in turn on a name that has no extension. Either may be empty.
struct Default_Extensions {
    std::string_view first = {}, second = {};
};

enum class If_Missing { Stay_Silent, Report };

struct Library_File {
    File file;
    std::string path; ///< under which it was found
};

/// Opens a file for reading: from the current directory, or else from the first library path that has it.
std::optional<Library_File> Open_Library_File(std::string_view name, const Default_Extensions& extensions,
                                              If_Missing if_missing);

/// True when a '.' and at most three characters end the name.
bool name_has_extension(std::string_view name);

using File_Bytes = Tracked_Vector<std::uint8_t, "file contents">;

/// All that is left of an open file, which may be a pipe. A read error is fatal and names `path`.
File_Bytes read_to_end(std::FILE& file, const std::string& path);

} // namespace halcyra
