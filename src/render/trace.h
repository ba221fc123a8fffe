// Following one ray into the scene.
#pragma once

#include "core/colour.h"
#include "core/options.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"
#include "render/trace_context.h"

namespace halcyra {

inline int Highest_Trace_Level = 0; ///< that a ray has reached, for the statistics

/// What a ray sees where nothing is there to see.
constexpr Colour CLEAR_BLACK{0, 0, 0, 0, 1};

struct Trace_Result {
    Colour colour;
    double depth; ///< MAX_DISTANCE for a ray that left the scene, BOUND_HUGE for one that was cut off
};

Trace_Result Trace_Ray(const Ray& ray, const Trace_Context& context);

/// The colour of a camera ray through a column of the row in hand, by way of the vista buffer when that is on.
Colour Trace_Primary_Ray(const Ray& ray, int column, const Trace_Context& context);

} // namespace halcyra
