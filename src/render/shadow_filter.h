// What one surface, and the stretch of a shadow ray before it, take from a light.
#pragma once

#include "core/colour.h"
#include "render/light_source.h"
#include "render/trace_context.h"

namespace halcyra {

/// Whether a hit on the object, wherever it lies, leaves nothing of a light.
inline bool stops_all_light(const Object& object)
{
    return object.Flags.has(OPAQUE_FLAG) || !object.Interior;
}

/// What is left of the light's `colour` behind the hit. The ray enters or leaves the object's interior.
Colour filter_through_hit(const Intersection& hit, Ray& ray, const Colour& colour, const Light_Source& light,
                          const Trace_Context& context);

/// What fog and atmospheric media leave of it over a last stretch that ends at the light.
Colour filter_through_air(const Ray& ray, double depth, const Colour& colour, const Light_Source& light,
                          const Trace_Context& context);

} // namespace halcyra
