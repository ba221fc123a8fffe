// Depth of field: the rays of a pixel start all over a lens and meet in the focal plane.
#pragma once

#include "core/colour.h"
#include "geometry/ray.h"
#include "render/camera.h"
#include "render/trace_context.h"

namespace halcyra {

void Init_Focal_Blur(const Camera& camera);
void Free_Focal_Blur();

/// The mean of as many clipped samples as the pixel needs for its colour to be trusted.
Colour focal_blur_pixel(int x, int y, const Trace_Context& context);

/// Moves a line from the eye to its point on the screen so that it starts near a point of the lens.
Line jitter_lens(const Line& through_screen, int sample_index);

} // namespace halcyra
