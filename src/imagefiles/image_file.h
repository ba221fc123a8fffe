// What the image readers share.
#pragma once

#include "core/byte_reader.h"
#include "core/library_files.h"
#include "core/messages.h"
#include "imagefiles/image.h"

#include <algorithm>
#include <string>

namespace halcyra {

/// All bytes of the named file, from the library paths if need be; `error` ends the program when there is none.
inline File_Bytes load_image_file(const std::string& name, const Default_Extensions& extensions,
                                  const std::string& error)
{
    const auto found = Open_Library_File(name, extensions, If_Missing::Report);
    if (!found)
        Fatal_Error("%s", error.c_str());
    return read_to_end(*found->file, found->path);
}

/// Gives the image a colour map of even steps from black at index 0 to white at `white`.
inline void set_grey_ramp(Image& image, int white)
{
    for (int index = 0; index <= white; ++index) {
        const auto grey = static_cast<std::uint16_t>(index * 255 / white);
        image.colour_map.push_back({grey, grey, grey});
    }
}

/// Gives the image a colour map of `count` red, green and blue bytes.
inline void read_colour_map(Image& image, Byte_Reader& file, std::size_t count)
{
    image.colour_map.clear();
    for (std::size_t i = 0; i < count; ++i)
        image.colour_map.push_back({file.u8(), file.u8(), file.u8()});
}

inline bool indices_within_map(const Image& image)
{
    return image.indices.empty() || std::ranges::max(image.indices) < image.colour_map.size();
}

} // namespace halcyra
