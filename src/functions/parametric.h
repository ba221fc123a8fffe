#pragma once

#include "functions/parametric_bounds.h"
#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Parametric_Methods;

/// The points (x(u, v), y(u, v), z(u, v)) that lie in a container, for (u, v) in a rectangle. A ray gets its nearest
/// hit alone.
struct Parametric : Object {
    Owned<Transform> Trans;
    Extent container{uniform_vector(-1), uniform_vector(1)};
    Coordinate_Functions functions;
    Parameter_Rectangle parameters;
    double accuracy = 0.001; ///< the size at which halving stops, and the step of the normal's differences
    Shared<Parametric_Bounds> bounds;

    Parametric(const Coordinate_Functions& coordinates, const Parameter_Rectangle& rectangle)
        : Object(Parametric_Methods, {PATCH_OBJECT}), functions(coordinates), parameters(rectangle),
          bounds(tracked_share<Parametric_Bounds>("precompute", coordinates))
    {
    }
};

} // namespace halcyra
