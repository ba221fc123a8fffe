/*
 * Turns screen positions into finished colours and passes colours on to the display. A sample goes
 * from camera ray to traced colour, is clipped and then gamma-corrected; a pixel is one such
 * sample, or with focal blur the result of its own sampling. Plotting converts to display
 * channels, and does nothing without a display.
 */
#include "render/pixels.h"

#include "core/options.h"
#include "core/scene_settings.h"
#include "platform/dos/display.h"
#include "render/focal_blur.h"
#include "render/frame.h"
#include "render/primary_rays.h"
#include "render/trace.h"

namespace halcyra {
namespace {

Colour apply_display_gamma(const Colour& colour)
{
    return scene_settings.gamma_correction ? rgb_power(colour, scene_settings.gamma_factor) : colour;
}

} // namespace

std::optional<Colour> trace_sample(double x, double y, int column, const Trace_Context& context)
{
    const auto ray = create_ray(x, y);
    if (!ray)
        return std::nullopt;
    return apply_display_gamma(Clip_Colour(Trace_Primary_Ray(*ray, column, context)));
}

Colour Trace_Pixel(int x, int y, const Trace_Context& context)
{
    count(Counter::Pixels);
    if (frame.camera->has_focal_blur())
        return apply_display_gamma(focal_blur_pixel(x, y, context));
    // Where the camera has no ray, the pixel still gets a colour.
    return trace_sample(x, y, x, context).value_or(CLEAR_BLACK);
}

void plot_pixel(int x, int y, const Colour& colour)
{
    if (!options.Display)
        return;
    const auto [red, green, blue] = colour_to_bytes(colour);
    Display_Plot(x, y, red, green, blue);
}

void plot_row(int x, int y, std::span<const Colour> colours)
{
    if (!options.Display)
        return;
    static std::array<Display_Colour, 256> shown; // a piece at a time, in entries that are not cleared at each call
    for (std::size_t done = 0; done < colours.size(); done += shown.size()) {
        // The last piece may be shorter: 600 pixels go out as 256, 256 and 88.
        const auto piece = colours.subspan(done, std::min(shown.size(), colours.size() - done));
        std::ranges::transform(piece, shown.begin(), colour_to_bytes);
        Display_Plot_Row(x + static_cast<int>(done), y, std::span(shown).first(piece.size()));
    }
}

} // namespace halcyra
