// The video cards that the PC can be fitted with.
#pragma once

#include "platform/pc/vbe_blocks.h"
#include "platform/pc/vga_registers.h"

#include <map>
#include <span>
#include <string_view>

namespace halcyra {

/// The Video_Mode option names one by the character '0' + its number.
enum class Adapter : int {
    Standard_VGA = 1,
    Simulated_SVGA,
    Tseng_3000,
    Tseng_4000,
    ATT_VDC600,
    Oak,
    Video_7,
    Cirrus,
    Paradise,
    Ahead_A = 17,
    Ahead_B,
    Chips_And_Technologies,
    ATI,
    Everex,
    Trident,
    VESA,
    ATI_Wonder_XL,
    SpeedStar_24X,
};

/// How a graphics mode lays out video memory. Rows follow each other without a gap.
struct Raster {
    int width = 0, height = 0;
    int bits_per_pixel = 8; ///< 8 are an index into the DAC
    Colour_Fields fields{};

    constexpr int pixel_size() const { return (bits_per_pixel + 7) / 8; }
    constexpr int pitch() const { return width * pixel_size(); }
};

struct Register_Definition {
    Card_Register place;
    std::uint8_t value = 0;       ///< after a mode set
    std::uint8_t writable = 0xFF; ///< the bits that keep what is written
};

/// The registers that a card has. Any other reads FFh and keeps nothing.
class Register_File {
public:
    void define(const Register_Definition& definition)
    {
        registers.insert_or_assign(key(definition.place), definition);
    }

    void define(std::span<const Register_Definition> definitions)
    {
        for (const Register_Definition& definition : definitions)
            define(definition);
    }

    std::uint8_t operator[](Card_Register place) const
    {
        const auto found = registers.find(key(place));
        return found == registers.end() ? 0xFF : found->second.value;
    }

    void write(Card_Register place, std::uint8_t value)
    {
        if (const auto found = registers.find(key(place)); found != registers.end())
            found->second.value ^= (found->second.value ^ value) & found->second.writable;
    }

private:
    static std::uint32_t key(Card_Register place) { return long_of(place.port, place.index ? *place.index + 1 : 0); }

    std::map<std::uint32_t, Register_Definition> registers;
};

/// A mode of the card's BIOS, and the call that sets it.
struct Chipset_Mode {
    std::uint16_t ax;
    Raster raster;
    std::optional<std::uint8_t> bl = {};
};

/// What a service of the card's BIOS returns.
struct Bios_Answer {
    Video_Service service;
    Registers result;
};

/// What a card has beyond a plain VGA.
struct Chipset {
    Adapter type = Adapter::Standard_VGA;
    std::span<const Chipset_Mode> modes = {};
    std::span<const Register_Definition> registers = {};
    std::span<const Bios_Answer> answers = {};
    std::string_view rom_model = {}, rom_product = {};

    /// Where in video memory the registers put the graphics window.
    std::uint32_t (*window_offset)(const Register_File&) = nullptr;
    bool offset_shifts_text = false;
};

/// A plain VGA for a type that has no chipset of its own.
const Chipset& chipset_of(Adapter type);

} // namespace halcyra
