// The text that heads PPM and PGM files.
#pragma once

#include "core/byte_reader.h"

#include <optional>

namespace halcyra {

/// The digit after the 'P' that begins the file.
enum Portable_Map_Kind : char { NO_MAP = 0, ASCII_PGM = '2', ASCII_PPM = '3', BINARY_PGM = '5', BINARY_PPM = '6' };

/// What could not be read is 0.
struct Portable_Map_Header {
    Portable_Map_Kind kind = NO_MAP;
    int width = 0, height = 0;
    int maximum = 0;
    bool complete = false; ///< the one blank that ends the header was there
};

Portable_Map_Header read_portable_map_header(Byte_Reader& file);

/// A decimal number after any white space and comments; none when something else stands there, or one too large.
std::optional<int> read_decimal(Byte_Reader& file);

} // namespace halcyra
