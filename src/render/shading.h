#pragma once

#include "core/colour.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"
#include "render/trace_context.h"

namespace halcyra {

/// The colour that a ray sees at its hit, with all that is reflected and refracted there.
Colour Shade_Intersection(const Intersection& hit, const Ray& ray, const Trace_Context& context);

/// Frees the working storage that shading and shadow tests have grown.
void Free_Shading_Lists();

} // namespace halcyra
