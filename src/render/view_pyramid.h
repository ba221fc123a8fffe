// Projecting triangles and boxes from the origin onto the plane z = 1, as far as they lie in the pyramid |x|, |y| ≤ z.
#pragma once

#include "core/numbers.h"
#include "geometry/bounding_box.h"
#include "geometry/hull.h"

#include <array>
#include <optional>

namespace halcyra {

struct Object;

/// The light buffers project a flat tight hull as it is, and any other object by its bounding box.
Hull object_hull(const Object& object);

/// The least rectangle around some points of a plane. It starts empty.
struct Silhouette {
    Closed_Range x{BOUND_HUGE, -BOUND_HUGE}, y{BOUND_HUGE, -BOUND_HUGE};

    void include(double px, double py)
    {
        x = {std::min(x.low, px), std::max(x.high, px)};
        y = {std::min(y.low, py), std::max(y.high, py)};
    }
};

/// None when all of the hull lies outside the pyramid.
std::optional<Silhouette> project_hull(const Hull& hull);

} // namespace halcyra
