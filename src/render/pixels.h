// The finished colours of samples and pixels, and how they reach the display.
#pragma once

#include "core/colour.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/display.h"
#include "render/frame.h"
#include "render/trace_context.h"

#include <optional>
#include <span>

namespace halcyra {

/// The clipped and gamma-corrected colour at a position in or around the pixel in `column`; none where the camera has
/// no ray.
std::optional<Colour> trace_sample(double x, double y, int column, const Trace_Context& context);

/// The colour of a pixel before any antialiasing.
Colour Trace_Pixel(int x, int y, const Trace_Context& context = camera_ray_context());

/// The channels of a colour for the display; with the palette of greys, its grey in each.
inline Display_Colour colour_to_bytes(const Colour& colour)
{
    constexpr double MAXIMUM = (1 << COLOUR_DEPTH) - 1;
    if (run_state.palette == GREY_PALETTE) {
        const int grey = to_integer(grey_value(colour) * MAXIMUM);
        return {grey, grey, grey};
    }
    // Two channels at a time
    const auto [red, green] = to_integers(Double_Pair{colour.red, colour.green} * MAXIMUM);
    const auto [blue, unused] = to_integers(Double_Pair{colour.blue, 0} * MAXIMUM);
    return {red, green, blue};
}

/// Shows a pixel, if there is a display.
void plot_pixel(int x, int y, const Colour& colour);

/// Shows the pixels of a row from column x on, if there is a display.
void plot_row(int x, int y, std::span<const Colour> colours);

} // namespace halcyra
