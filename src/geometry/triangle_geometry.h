// The mathematics that single triangles share with those of a mesh.
#pragma once

#include "core/vector.h"

#include <array>

namespace halcyra {

using Vector_Triple = std::array<Vector, 3>;

/// The axis of the component of greatest magnitude; of equals, the later one.
inline Axis dominant_axis(const Vector& vector)
{
    const Vector size = component_abs(vector);
    if (size.y < size.x)
        return size.z < size.x ? X : Z;
    return size.z < size.y ? Y : Z;
}

/// A point as it is seen along an axis.
inline UV_Vect projected(const Vector& point, Axis dropped)
{
    return {dropped == X ? point.y : point.x, dropped == Z ? point.y : point.z};
}

/// Whether `point` lies on or to the left of the line from `from` to `to`.
inline bool on_left(const UV_Vect& from, const UV_Vect& to, const UV_Vect& point)
{
    const UV_Vect edge = to - from, offset = point - from;
    return edge.u * offset.v >= edge.v * offset.u;
}

inline bool is_clockwise(const Vector_Triple& corners, Axis dropped)
{
    return !on_left(projected(corners[1], dropped), projected(corners[2], dropped), projected(corners[0], dropped));
}

/// Whether a triangle that runs counter-clockwise, seen along an axis, holds a point of its plane. Its edges count.
inline bool triangle_covers(const Vector_Triple& corners, Axis dropped, const Vector& point)
{
    const UV_Vect a = projected(corners[0], dropped), b = projected(corners[1], dropped);
    const UV_Vect c = projected(corners[2], dropped), p = projected(point, dropped);
    return on_left(a, b, p) && on_left(b, c, p) && on_left(c, a, p);
}

/// The vector G for which G · (P − corner) runs from 0 at the corner to 1 on the line through `a` and `b`.
inline Vector towards_opposite_edge(const Vector& corner, const Vector& a, const Vector& b)
{
    const Vector edge = normalised(a - b);
    const Vector side = corner - b;
    const Vector altitude = dot(edge, side) * edge - side;
    return altitude / length_squared(altitude);
}

/// The line from the first corner through the point meets the opposite edge. The normals are blended along that edge,
/// then along that line. `perp` is towards_opposite_edge of the first corner, and the edge is longest along `k`.
inline Vector blended_normal(const Vector_Triple& corners, const Vector_Triple& normals, const Vector& perp, Axis k,
                             const Vector& point)
{
    constexpr double VERTEX_TOLERANCE = 1e-10;
    const auto& [P1, P2, P3] = corners;
    const auto& [N1, N2, N3] = normals;
    const Vector offset = point - P1;
    const double to_edge = dot(offset, perp);
    if (to_edge < VERTEX_TOLERANCE)
        return N1;
    const double along_edge = (offset[k] / to_edge + P1[k] - P2[k]) / (P3[k] - P2[k]);
    return N1 + to_edge * (N2 - N1 + along_edge * (N3 - N2));
}

} // namespace halcyra
