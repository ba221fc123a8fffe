// The I/O ports and registers of a VGA card and of the chipsets that extend it.
#pragma once

#include "platform/pc/registers.h"

#include <compare>
#include <optional>

namespace halcyra {

// These take the index of a register, whose value is then at the next port.
constexpr Port ATI_EXTENSIONS = 0x1CE, SEQUENCER = 0x3C4, GRAPHICS_CONTROLLER = 0x3CE, CRT_CONTROLLER = 0x3D4;

constexpr Port MISC_OUTPUT_WRITE = 0x3C2, MISC_OUTPUT_READ = 0x3CC;
constexpr Port TSENG_SEGMENT = 0x3CD, AHEAD_SEGMENT = 0x3D0, CHIPS_INDEX = 0x3D6, CHIPS_DATA = 0x3D7;
constexpr Port OAK_INDEX = 0x3DE, OAK_DATA = 0x3DF;

/// A register behind an index port, or one that has a port to itself.
struct Card_Register {
    Port port;
    std::optional<std::uint8_t> index = {};

    auto operator<=>(const Card_Register&) const = default;
};

constexpr Card_Register MISC_OUTPUT{MISC_OUTPUT_WRITE};
constexpr int MISC_PAGE_BIT = 0x20;

constexpr Card_Register SEQUENCER_RESET{SEQUENCER, 0x00}, MAP_MASK{SEQUENCER, 0x02}, MEMORY_MODE{SEQUENCER, 0x04};
constexpr Card_Register GRAPHICS_MISC{GRAPHICS_CONTROLLER, 0x06};
constexpr Card_Register START_ADDRESS_HIGH{CRT_CONTROLLER, 0x0C}, RETRACE_END{CRT_CONTROLLER, 0x11};
constexpr int TIMING_PROTECTED = 0x80; ///< in RETRACE_END: locks the first eight registers of the CRT controller

constexpr Card_Register AHEAD_ENABLE{GRAPHICS_CONTROLLER, 0x0F};
constexpr Card_Register ATI_BANK{ATI_EXTENSIONS, 0xB2}, ATI_CONFIGURATION{ATI_EXTENSIONS, 0xBB};
constexpr Card_Register CIRRUS_LOCK{SEQUENCER, 0x06}, CIRRUS_KEY{CRT_CONTROLLER, 0x1F};
constexpr Card_Register EVEREX_CONTROL{SEQUENCER, 0x08};
constexpr Card_Register PARADISE_OFFSET{GRAPHICS_CONTROLLER, 0x09}, PARADISE_LOCK{GRAPHICS_CONTROLLER, 0x0F};
constexpr Card_Register TRIDENT_VERSION{SEQUENCER, 0x0B}, TRIDENT_BANK{SEQUENCER, 0x0E};
constexpr Card_Register TSENG_START_ADDRESS{CRT_CONTROLLER, 0x33}, TSENG_MEMORY{CRT_CONTROLLER, 0x37};
constexpr Card_Register VIDEO_7_LOCK{SEQUENCER, 0x06}, VIDEO_7_BANK{SEQUENCER, 0xF6}, VIDEO_7_PAGE{SEQUENCER, 0xF9};

} // namespace halcyra
