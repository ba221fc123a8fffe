// The finished colours of samples and pixels, and how they reach the display.
#pragma once

#include "core/colour.h"
#include "core/numbers.h"
#include "core/options.h"
#include "platform/dos/display.h"
#include "render/frame.h"

#include <optional>

namespace halcyra {

/// The clipped and gamma-corrected colour at a position in or around the pixel in `column`; none where the camera has
/// no ray.
std::optional<Colour> trace_sample(double x, double y, int column);

/// The colour of a pixel before any antialiasing.
Colour Trace_Pixel(int x, int y);

struct Display_Colour {
    int red = 0, green = 0, blue = 0;
};

/// The channels of a colour for the display; with the palette of greys, its grey in each. Defined here so that they are
/// worked out where the pixel is plotted: handed back from a call, the three would wait on memory.
inline Display_Colour colour_to_bytes(const Colour& colour)
{
    const auto byte = [](double channel) { return to_integer(channel * ((1 << COLOUR_DEPTH) - 1)); };
    if (options.palette == GREY_PALETTE) {
        const int grey = byte(grey_value(colour));
        return {grey, grey, grey};
    }
    return {byte(colour.red), byte(colour.green), byte(colour.blue)};
}

/// Shows a pixel, if there is a display.
void plot_pixel(int x, int y, const Colour& colour);

} // namespace halcyra
