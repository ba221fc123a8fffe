// The processor's registers, and the addresses and services that the PC and its programs agree on.
#pragma once

#include <cstdint>

namespace halcyra {

using Address = std::uint32_t; ///< linear
using Port = std::uint16_t;
using Selector = std::uint16_t;

constexpr std::uint8_t low_byte(std::uint32_t value)
{
    return value & 0xFF;
}

constexpr std::uint8_t high_byte(std::uint32_t value)
{
    return value >> 8 & 0xFF;
}

constexpr std::uint16_t low_word(std::uint32_t value)
{
    return value & 0xFFFF;
}

constexpr std::uint16_t high_word(std::uint32_t value)
{
    return value >> 16;
}

constexpr std::uint16_t word_of(int high, int low)
{
    return low_word(low_byte(high) << 8 | low_byte(low));
}

constexpr std::uint32_t long_of(std::uint32_t high, std::uint32_t low)
{
    return high << 16 | low_word(low);
}

constexpr Address real_address(std::uint16_t segment, std::uint16_t offset)
{
    return segment * 16 + offset;
}

/// What an interrupt is given and gives back. In real mode the upper halves are zero.
struct Registers {
    std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0, esi = 0, edi = 0;
    std::uint16_t es = 0, ds = 0;
    bool carry = false;
};

enum Interrupt : std::uint8_t { VIDEO_BIOS = 0x10, DPMI_HOST = 0x31 };

constexpr Address FIRST_MEGABYTE = 0x100000;
constexpr Address BIOS_DATA = 0x400;
constexpr Address GRAPHICS_WINDOW = 0xA0000;
constexpr Address MONOCHROME_TEXT = 0xB0000;
constexpr Address COLOUR_TEXT = 0xB8000;
constexpr Address VIDEO_ROM = 0xC0000;
constexpr std::uint32_t BANK_SIZE = 0x10000;

/// Offsets in the BIOS data area.
enum Bios_Datum : Address {
    BIOS_VIDEO_MODE = 0x49,
    BIOS_COLUMNS = 0x4A,
    BIOS_PAGE_OFFSET = 0x4E,
    BIOS_CURSORS = 0x50, ///< column and row, for each of eight pages
    BIOS_CURSOR_SHAPE = 0x60,
    BIOS_VISUAL_PAGE = 0x62,
    BIOS_LAST_ROW = 0x84,
};

/// Offsets in the video ROM at which some makers sign with two characters.
enum Rom_Signature : Address { ROM_MODEL = 0x39, ROM_PRODUCT = 0x40 };

enum Standard_Mode : std::uint16_t { COLOUR_TEXT_MODE = 0x03, MONOCHROME_TEXT_MODE = 0x07, VGA_MODE = 0x13 };

/// The value of AX that calls each service; those of the first row take an argument in AL.
enum Video_Service : std::uint16_t {
    SET_MODE = 0x0000,
    SELECT_PAGE = 0x0500,

    SET_CURSOR_SHAPE = 0x0100,
    SET_CURSOR_POSITION = 0x0200,
    SET_DAC_ENTRY = 0x1010,
    TSENG_SET_HIGH_COLOUR_MODE = 0x10F0,
    TSENG_GET_DAC_TYPE = 0x10F1,
    VBE_GET_CONTROLLER_INFO = 0x4F00,
    VBE_GET_MODE_INFO = 0x4F01,
    VBE_SET_MODE = 0x4F02,
    VBE_MOVE_WINDOW = 0x4F05,
    CHIPS_GET_INFO = 0x5F00,
    VIDEO_7_IDENTIFY = 0x6F00,
    VIDEO_7_SET_MODE = 0x6F05,
    VIDEO_7_GET_MEMORY = 0x6F07,
    EVEREX_GET_STATUS = 0x7000,
};

} // namespace halcyra
