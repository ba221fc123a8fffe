/*
 * Works on boxes as double-precision extents, which make_bbox rounds to the stored single
 * precision on return.
 */
#include "geometry/bounding_box.h"

namespace halcyra {

BBox tightened_bbox(const BBox& box, const Extent& candidate)
{
    constexpr double LONGEST_USEFUL_SIDE = 1e6;

    // Negated so that a candidate whose volume is NaN also leaves the box as it was.
    if (!(candidate.volume() < box.volume()))
        return box;
    const auto [x, y, z] = candidate.lengths();
    return std::max({x, y, z}) > LONGEST_USEFUL_SIDE ? HUGE_BBOX : make_bbox(candidate);
}

Axis longest_axis(const Extent& extent)
{
    const Vector lengths = extent.lengths();
    return *std::ranges::max_element(AXES, {}, [&](Axis axis) { return lengths[axis]; });
}

BBox Transform_BBox(const BBox& box, const Transform& transform)
{
    const auto [lower, upper] = box.extent();
    Extent moved;
    for (const double x : {lower.x, upper.x})
        for (const double y : {lower.y, upper.y})
            for (const double z : {lower.z, upper.z})
                moved.include(transform_point({x, y, z}, transform));
    // The huge box scaled by 2 would reach from -2e10 to 2e10; this cuts it back to ±1e10.
    moved.narrow_to(HUGE_BBOX.extent());
    return make_bbox(moved);
}

} // namespace halcyra
