#include "render/pixels.h"

#include "core/options.h"
#include "platform/dos/display.h"
#include "render/focal_blur.h"
#include "render/frame.h"
#include "render/primary_rays.h"
#include "render/trace.h"

namespace halcyra {
namespace {

Colour apply_display_gamma(const Colour& colour)
{
    return options.Gamma_Correction ? rgb_power(colour, options.gamma_factor) : colour;
}

int channel_byte(double channel)
{
    constexpr int CHANNEL_MAXIMUM = (1 << COLOUR_DEPTH) - 1;
    return to_integer(channel * CHANNEL_MAXIMUM);
}

} // namespace

std::optional<Colour> trace_sample(double x, double y, int column)
{
    const auto ray = create_ray(x, y);
    if (!ray)
        return std::nullopt;
    return apply_display_gamma(Clip_Colour(Trace_Primary_Ray(*ray, column)));
}

Colour Trace_Pixel(int x, int y)
{
    count(Counter::Pixels);
    if (frame.camera->has_focal_blur())
        return apply_display_gamma(focal_blur_pixel(x, y));
    return trace_sample(x, y, x).value_or(CLEAR_BLACK);
}

Display_Colour colour_to_bytes(const Colour& colour)
{
    if (options.palette == GREY_PALETTE) {
        const int grey = channel_byte(grey_value(colour));
        return {grey, grey, grey};
    }
    return {channel_byte(colour.red), channel_byte(colour.green), channel_byte(colour.blue)};
}

void plot_pixel(int x, int y, const Colour& colour)
{
    if (!options.Display)
        return;
    const auto [red, green, blue] = colour_to_bytes(colour);
    Display_Plot(x, y, red, green, blue);
}

} // namespace halcyra
