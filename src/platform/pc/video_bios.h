// Interrupt 10h: the standard services, those of the fitted chipset, and the VESA BIOS Extensions.
#pragma once

#include "platform/pc/chipsets.h"

#include <string>
#include <vector>

namespace halcyra {

class Machine;

struct Vbe_Mode {
    std::uint16_t number;
    Raster raster;
};

std::vector<Vbe_Mode> standard_vbe_modes();

struct Vbe_Configuration {
    std::uint16_t version = 0x200;
    std::string oem_string = "Halcyra";
    std::vector<Vbe_Mode> modes = standard_vbe_modes();
    std::uint16_t granularity = 64; ///< KB

    /// Writes go through window B when window A does not take them.
    std::uint8_t window_a_attributes = WINDOW_READ_WRITE;

    /// Early controllers call every mode packed and do not describe its colour fields.
    bool describes_fields = true;
};

/// Puts the fitted card's signatures and tables into the video ROM.
void load_video_rom(Machine& machine);

/// An unknown service leaves the registers as they are.
Registers call_video_bios(Machine& machine, Registers registers);

} // namespace halcyra
