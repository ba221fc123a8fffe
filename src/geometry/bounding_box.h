// Axis-aligned boxes around objects.
#pragma once

#include "core/transform.h"
#include "core/vector.h"

namespace halcyra {

/// The side of the huge box, and a depth beyond every hit.
constexpr double BOUND_HUGE = 2e10;

/// A box while it is being worked out, by its corners. It starts empty, ready to include things.
struct Extent {
    Vector lower = uniform_vector(BOUND_HUGE);
    Vector upper = uniform_vector(-BOUND_HUGE);

    void include(const Vector& point) { include({point, point}); }
    void include(const Extent& other)
    {
        *this = {component_min(lower, other.lower), component_max(upper, other.upper)};
    }
    void narrow_to(const Extent& other)
    {
        *this = {component_max(lower, other.lower), component_min(upper, other.upper)};
    }

    Vector lengths() const { return upper - lower; }
    double volume() const { return lengths().x * lengths().y * lengths().z; }
    bool is_empty() const { return upper.x < lower.x || upper.y < lower.y || upper.z < lower.z; }
    bool contains(const Vector& point) const
    {
        return point.x >= lower.x && point.y >= lower.y && point.z >= lower.z //
            && point.x <= upper.x && point.y <= upper.y && point.z <= upper.z;
    }
};

/// Of equals, the first.
Axis longest_axis(const Extent& extent);

/// The extent to start narrowing from.
constexpr Extent EVERYWHERE{uniform_vector(-BOUND_HUGE), uniform_vector(BOUND_HUGE)};

/// A box as it is stored, in single precision.
struct BBox {
    Float_Vector Lower_Left;
    Float_Vector Lengths;

    Vector lower() const { return widened(Lower_Left); }
    Vector upper() const { return widened(Lower_Left) + widened(Lengths); }
    Extent extent() const { return {lower(), upper()}; }
    double volume() const { return double{Lengths.x} * Lengths.y * Lengths.z; }
};

/// The box of an object that has no better one.
constexpr BBox HUGE_BBOX{narrowed(uniform_vector(-BOUND_HUGE / 2)), narrowed(uniform_vector(BOUND_HUGE))};

inline BBox make_bbox(const Extent& extent)
{
    return {narrowed(extent.lower), narrowed(extent.lengths())};
}

/// The box of an extent that may be smaller than `box`: `box` when it is not, the huge box when it has a very long
/// side.
[[nodiscard]] BBox tightened_bbox(const BBox& box, const Extent& candidate);

/// The box around the eight moved corners, kept within the huge box.
[[nodiscard]] BBox Transform_BBox(const BBox& box, const Transform& transform);

/// The same for a shape that may have no transform.
[[nodiscard]] inline BBox Transform_BBox(const BBox& box, const Owned<Transform>& transform)
{
    return transform ? Transform_BBox(box, *transform) : box;
}

} // namespace halcyra
