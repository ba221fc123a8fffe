// From a position on the screen to the ray of the frame's camera.
#pragma once

#include "geometry/ray.h"

#include <optional>

namespace halcyra {

void Init_Primary_Rays();

/// x and y are in pixels from the top left. Where the camera shows nothing there is no ray. With focal blur, the sample
/// index chooses the point of the lens. The ray starts inside the interiors that hold its origin.
std::optional<Ray> create_ray(double x, double y, int sample_index = 0);

} // namespace halcyra
