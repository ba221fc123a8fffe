// The information blocks of the VESA BIOS Extensions, laid out as the standard has them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace halcyra {

static_assert(std::endian::native == std::endian::little, "records are copied to and from the PC's memory as they lie");

constexpr std::uint16_t VBE_SUCCESS = 0x004F, VBE_FAILURE = 0x014F;
constexpr std::uint16_t END_OF_MODE_LIST = 0xFFFF;
constexpr std::array<char, 4> VBE_SIGNATURE{'V', 'E', 'S', 'A'};

// The offset comes first, as x86 stores far pointers. real_address turns the pair into a linear
// address: C000h:0100h is C0100h.
struct Far_Pointer {
    std::uint16_t offset = 0, segment = 0;
};

struct VbeInfoBlock {
    std::array<char, 4> VbeSignature{};
    std::uint16_t VbeVersion = 0;
    Far_Pointer OemStringPtr{};
    std::array<std::uint8_t, 4> Capabilities{};
    Far_Pointer VideoModePtr{};
    // 4 MB of video memory are stored as 64.
    std::uint16_t TotalMemory = 0; ///< in 64 KB
    std::array<std::uint8_t, 492> Reserved{};
};
// Far_Pointer is made of 16-bit halves so that it can start at byte 6; a 32-bit member would be
// aligned to byte 8 and shift all that follows.
static_assert(sizeof(VbeInfoBlock) == 512);

/// The bits of a pixel that hold one channel.
struct Colour_Field {
    // The size must come before the position, because ModeInfoBlock stores these pairs as they
    // lie.
    std::uint8_t size = 0, position = 0;

    bool operator==(const Colour_Field&) const = default;
};

using Colour_Fields = std::array<Colour_Field, 3>; ///< red, green, blue

// Red takes bits 10 to 14, a mask of 7C00h, and bit 15 belongs to no channel.
constexpr Colour_Fields FIELDS_555{{{5, 10}, {5, 5}, {5, 0}}};
constexpr Colour_Fields FIELDS_565{{{5, 11}, {6, 5}, {5, 0}}};
constexpr Colour_Fields FIELDS_888{{{8, 16}, {8, 8}, {8, 0}}};
// Red is in the lowest bits, so in little-endian memory it is the first byte of a pixel.
constexpr Colour_Fields FIELDS_888_RED_FIRST{{{8, 0}, {8, 8}, {8, 16}}};

constexpr std::uint16_t MODE_SUPPORTED = 0x01;
constexpr std::uint8_t WINDOW_READ_WRITE = 0x07; ///< exists, readable, writable
constexpr std::uint8_t WINDOW_WRITABLE = 0x04;

enum Memory_Model : std::uint8_t { PACKED_PIXEL = 4, DIRECT_COLOUR = 6 };

struct ModeInfoBlock {
    std::uint16_t ModeAttributes = 0;
    std::uint8_t WinAAttributes = 0, WinBAttributes = 0;
    std::uint16_t WinGranularity = 0, WinSize = 0; ///< in KB
    std::uint16_t WinASegment = 0, WinBSegment = 0;
    Far_Pointer WinFuncPtr{};
    std::uint16_t BytesPerScanLine = 0;
    std::uint16_t XResolution = 0, YResolution = 0;
    std::uint8_t XCharSize = 0, YCharSize = 0, NumberOfPlanes = 0, BitsPerPixel = 0, NumberOfBanks = 0;
    std::uint8_t MemoryModel = 0, BankSize = 0, NumberOfImagePages = 0, Reserved = 0;
    // Starts at the odd offset 31, which needs no padding because its members are single bytes.
    Colour_Fields Fields{};
    Colour_Field RsvdField{};
    std::array<std::uint8_t, 217> Rest{};
};
static_assert(sizeof(ModeInfoBlock) == 256);

} // namespace halcyra
