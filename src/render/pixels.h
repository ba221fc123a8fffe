// The finished colours of samples and pixels, and how they reach the display.
#pragma once

#include "core/colour.h"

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

Display_Colour colour_to_bytes(const Colour& colour);

/// Shows a pixel, if there is a display.
void plot_pixel(int x, int y, const Colour& colour);

} // namespace halcyra
