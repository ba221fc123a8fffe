// Corners around an object that hold it at least as tightly as its bounding box.
#pragma once

#include "core/transform.h"
#include "geometry/bounding_box.h"

#include <array>
#include <cstddef>

namespace halcyra {

/// A triangle or a box around an object, by its three or eight corners. Corner k of a box has the upper x for bit 0 of
/// k, the upper y for bit 1 and the upper z for bit 2.
struct Hull {
    std::array<Vector, 8> corners;
    std::size_t size;

    auto begin() { return corners.begin(); }
    auto end() { return corners.begin() + size; }
    auto begin() const { return corners.begin(); }
    auto end() const { return corners.begin() + size; }

    /// Whether the hull is a triangle.
    bool flat() const { return size == 3; }
};

Hull box_hull(const Extent& box);

/// The corners of a box in a shape's own space, placed where the shape's transform puts them.
Hull box_hull(const Extent& box, const Transform& placement);

inline Hull triangle_hull(const Vector& first, const Vector& second, const Vector& third)
{
    return {{first, second, third}, 3};
}

} // namespace halcyra
