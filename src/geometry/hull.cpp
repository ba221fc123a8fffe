/*
 * Lists the eight corners of a box, optionally moved by a transform.
 */
#include "geometry/hull.h"

namespace halcyra {

Hull box_hull(const Extent& box)
{
    // Bits 0, 1 and 2 choose the upper x, y and z: corner 5 has upper x, lower y, upper z.
    const auto corner = [&](int k) {
        return Vector{(k & 1 ? box.upper : box.lower).x, (k & 2 ? box.upper : box.lower).y,
                      (k & 4 ? box.upper : box.lower).z};
    };
    return {{corner(0), corner(1), corner(2), corner(3), corner(4), corner(5), corner(6), corner(7)}, 8};
}

Hull box_hull(const Extent& box, const Transform& placement)
{
    Hull hull = box_hull(box);
    for (Vector& corner : hull)
        corner = transform_point(corner, placement);
    return hull;
}

} // namespace halcyra
