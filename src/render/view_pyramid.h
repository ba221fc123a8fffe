// Projecting triangles and boxes from the origin onto the plane z = 1, as far as they lie in the pyramid |x|, |y| ≤ z.
#pragma once

#include "core/numbers.h"
#include "geometry/bounding_box.h"

#include <array>
#include <optional>

namespace halcyra {

struct Object;

/// A triangle or a box around an object, by its three or eight corners. Corner k of a box has the upper x for bit 0 of
/// k, the upper y for bit 1 and the upper z for bit 2.
struct Hull {
    std::array<Vector, 8> corners;
    std::size_t size;

    auto begin() { return corners.begin(); }
    auto end() { return corners.begin() + size; }
    auto begin() const { return corners.begin(); }
    auto end() const { return corners.begin() + size; }
};

Hull box_hull(const Extent& box);

/// Whether an object's hull is a triangle of its own rather than its bounding box.
bool has_triangle_hull(const Object& object);

/// A triangle is its own hull, and any other object has its bounding box.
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
