/*
 * Fills the 256 palette entries of the card and finds the entry for a colour. palette_entry goes
 * from index to colour and palette_index from colour to index, both by the Palette option, so the
 * two must be changed together or pixels show wrong colours. Colours to be matched have channels
 * of 0 to 255, while the entries loaded have 0 to 63.
 */
#include "platform/dos/palettes.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"

namespace halcyra {
namespace {

constexpr int DAC_MAXIMUM = 63;

// The palette of hues has four bands of 64 entries. The first entry of each band is a grey.
constexpr int HUES = 64;
// Bits of the index: 64 is set in the saturated bands and 128 in the bright ones.
constexpr int SATURATED_BAND = 64, BRIGHT_BAND = 128;
constexpr int BLACK_ENTRY = 0, WHITE_ENTRY = 64, DARK_GREY_ENTRY = 128, LIGHT_GREY_ENTRY = 192;
constexpr double GREY_SATURATION = 0.2;

struct Hsv {
    double hue; ///< degrees
    double saturation, value;
};

/// Pure red has hue 360.
Hsv rgb_to_hsv(const Channels& colour)
{
    const double red = colour[0] / 255.0, green = colour[1] / 255.0, blue = colour[2] / 255.0;
    const auto [min, max] = std::minmax({red, green, blue});
    // A grey has no hue, and its range of zero must not reach the divisions below.
    if (max == min)
        return {0, 0, max};
    const double range = max - min;
    // How far each channel falls short of the largest, from 0 for the largest to 1 for the
    // smallest.
    const double red_lack = (max - red) / range, green_lack = (max - green) / range, blue_lack = (max - blue) / range;
    double sector = 0;
    // Each channel's sectors centre on its own hue. Pure green has blue as its minimum and a
    // red_lack of 1, so sector 2 and 120 degrees.
    if (blue == max)
        sector = red == min ? 3 + green_lack : 5 - red_lack;
    else if (green == max)
        sector = blue == min ? 1 + red_lack : 3 - blue_lack;
    else
        sector = green == min ? 5 + blue_lack : 1 - green_lack;
    return {sector * 60, range / max, max};
}

Channels dac_colour(const Hsv& colour)
{
    // The hue must be below 360, which would be sector 6 of a table of six. hue_palette_entry
    // gives at most 63 * 360 / 64 = 354.375.
    const int sector = to_integer(colour.hue / 60);
    const double fraction = colour.hue / 60 - sector;
    const auto level = [&](double lack) {
        return to_integer(colour.value * (1 - colour.saturation * lack) * DAC_MAXIMUM);
    };
    const int full = level(0), low = level(1), falling = level(fraction), rising = level(1 - fraction);
    const std::array<Channels, 6> hexcone{{{full, rising, low},
                                           {falling, full, low},
                                           {low, full, rising},
                                           {low, falling, full},
                                           {rising, low, full},
                                           {full, low, falling}}};
    return hexcone[sector];
}

Channels grey(int level)
{
    return {level, level, level};
}

Channels hue_palette_entry(int index)
{
    switch (index) {
    case BLACK_ENTRY: return grey(0);
    case WHITE_ENTRY: return grey(DAC_MAXIMUM);
    case DARK_GREY_ENTRY: return grey(31);
    case LIGHT_GREY_ENTRY: return grey(48);
    default:
        // Index 200 is 128 + 64 + 8: bright, saturated and with a hue of 8 * 360 / 64 = 45
        // degrees.
        return dac_colour(
            {index % HUES * 360.0 / HUES, index & SATURATED_BAND ? 1 : 0.5, index & BRIGHT_BAND ? 1 : 0.5});
    }
}

int hue_palette_index(const Channels& colour)
{
    const auto [hue, saturation, value] = rgb_to_hsv(colour);
    // Weak colours go to the nearest of the four greys by brightness alone.
    if (saturation < GREY_SATURATION)
        return value < 0.25 ? BLACK_ENTRY
            : value > 0.8   ? WHITE_ENTRY
            : value > 0.5   ? LIGHT_GREY_ENTRY
                            : DARK_GREY_ENTRY;
    // The clamp starts at 1 because entry 0 of a band is a grey, and it brings the 64 of pure red
    // down to 63. Pure green gives 21 + 128 + 64 = 213.
    return std::clamp(to_integer(hue * HUES / 360), 1, HUES - 1) + (value > 0.5 ? BRIGHT_BAND : 0)
        + (saturation > 0.5 ? SATURATED_BAND : 0);
}

Channels palette_entry(int index)
{
    switch (run_state.palette) {
    // Entries from 63 on are all white; palette_index goes no higher than 63.
    case GREY_PALETTE: return grey(std::min(index, DAC_MAXIMUM));
    // Three bits of red, three of green and two of blue. The factors stretch them to the full 63:
    // 9 * 7 and 21 * 3.
    case CUBE_PALETTE: return {9 * (index >> 5), 9 * (index >> 2 & 7), 21 * (index & 3)};
    default: return hue_palette_entry(index);
    }
}

} // namespace

void load_palette()
{
    for (std::uint16_t index = 0; index < 256; ++index) {
        const auto [red, green, blue] = palette_entry(index);
        // The BIOS takes the entry in BX, red in DH, green in CH and blue in CL.
        pm_real_int86(VIDEO_BIOS,
                      {.eax = SET_DAC_ENTRY, .ebx = index, .ecx = word_of(green, blue), .edx = word_of(red, 0)});
    }
}

std::uint8_t palette_index(Channels colour)
{
    const auto [red, green, blue] = colour;
    switch (run_state.palette) {
    // Green alone decides: 200 gives entry 50.
    case GREY_PALETTE: return low_byte(green >> 2);
    // Red 255, green 128 and blue 64 give 224 | 16 | 1 = 241, which palette_entry loads as 63, 36,
    // 21.
    case CUBE_PALETTE: return low_byte((red & 0xE0) | (green & 0xE0) >> 3 | blue >> 6);
    default: return low_byte(hue_palette_index(colour));
    }
}

} // namespace halcyra
