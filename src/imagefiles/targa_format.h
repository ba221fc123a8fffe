// The layout of a Targa file, for its writer and its reader.
#pragma once

#include "core/byte_reader.h"

#include <cstddef>
#include <cstdint>

namespace halcyra {

enum Targa_Type : std::uint8_t {
    TARGA_MAPPED = 1,
    TARGA_TRUE_COLOUR = 2,
    TARGA_GREY = 3,
    TARGA_RUN_LENGTH = 8, ///< added to one of the others
};

constexpr std::size_t TARGA_HEADER_SIZE = 18;
constexpr std::uint8_t TARGA_TOP_DOWN = 0x20; ///< in the descriptor, whose low bits count the alpha bits

struct Targa_Header {
    int id_length = 0;
    int type = 0;
    int map_length = 0, map_entry_bits = 0;
    int x_origin = 0, y_origin = 0;
    int width = 0, height = 0;
    int pixel_bits = 0;
    int descriptor = 0;
};

inline Targa_Header read_targa_header(Byte_Reader& file)
{
    Targa_Header header;
    header.id_length = file.u8();
    file.skip(1); // the kind of colour map
    header.type = file.u8();
    file.skip(2); // its first index
    header.map_length = file.u16_le();
    header.map_entry_bits = file.u8();
    header.x_origin = file.u16_le();
    header.y_origin = file.u16_le();
    header.width = file.u16_le();
    header.height = file.u16_le();
    header.pixel_bits = file.u8();
    header.descriptor = file.u8();
    return header;
}

/// A piece of run-length data: one pixel that is repeated, or pixels as they are.
struct Targa_Packet {
    static constexpr std::size_t LONGEST = 128;
    static constexpr std::uint8_t RUN_BIT = 0x80;

    std::size_t length;
    bool is_run;

    static Targa_Packet from_byte(std::uint8_t byte) { return {byte % LONGEST + 1, (byte & RUN_BIT) != 0}; }
    std::uint8_t byte() const { return static_cast<std::uint8_t>((is_run ? RUN_BIT : 0) + length - 1); }
    std::size_t stored_pixels() const { return is_run ? 1 : length; }
};

} // namespace halcyra
