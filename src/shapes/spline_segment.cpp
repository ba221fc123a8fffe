/*
 * Blends control points into plane cubics and finds where these cross a line. The constructor also
 * stores ranges that hold the piece. The crossing methods measure the curve along a line's normal
 * and look for a change of sign, and the enclosure test uses the ranges to pass over segments
 * before it asks for crossings.
 */
#include "shapes/spline_segment.h"

namespace halcyra {
namespace {

/// In the order of Spline_Kind. The cubic spline is Catmull-Rom's. A Bézier segment runs from its last point to its
/// first.
constexpr Spline_Basis BASES[] = {
    {2, 1, 0, 1, {{1, 0}, {-1, 1}}},
    {3, 1, 1, 2, {{0, 1, 0}, {-0.5, 0, 0.5}, {0.5, -1, 0.5}}},
    {4, 1, 1, 2, {{0, 1, 0, 0}, {-0.5, 0, 0.5, 0}, {1, -2.5, 2, -0.5}, {-0.5, 1.5, -1.5, 0.5}}},
    {4, 4, 3, 0, {{0, 0, 0, 1}, {0, 0, 3, -3}, {0, 3, -6, 3}, {1, -3, 3, -1}}},
    {4, 1, 1, 2, {{1. / 6, 2. / 3, 1. / 6, 0}, {-0.5, 0, 0.5, 0}, {0.5, -1, 0.5, 0}, {-1. / 6, 0.5, -0.5, 1. / 6}}},
};

constexpr double PARALLEL_TOLERANCE = 1e-10;

double along(const UV_Vect& normal, const UV_Vect& point)
{
    return normal.u * point.u + normal.v * point.v;
}

} // namespace

const Spline_Basis& basis_of(Spline_Kind kind)
{
    return BASES[static_cast<std::size_t>(kind)];
}

Spline_Segment::Spline_Segment(Spline_Kind kind, std::span<const UV_Vect> points)
    : curve(blend(basis_of(kind), points)), end(points[basis_of(kind).end])
{
    const auto range_along = [&](double UV_Vect::*axis) {
        if (kind == Spline_Kind::Linear)
            return range_of({points[0].*axis, points[1].*axis});
        // The curve stays within the hull of its control points, so their range holds it, if not
        // always tightly.
        if (kind == Spline_Kind::Bezier)
            return range_of({points[0].*axis, points[1].*axis, points[2].*axis, points[3].*axis});
        return value_range(curve.mapped(axis), end.*axis);
    };
    u_range = range_along(&UV_Vect::u);
    v_range = range_along(&UV_Vect::v);
}

Roots Spline_Segment::crossings(const UV_Vect& normal, double offset, bool sturm) const
{
    const Polynomial<3> beside = curve.mapped([&](const UV_Vect& point) { return along(normal, point); }) - offset;
    // The value at 1 comes from the stored end, since rounding in the polynomial could give a
    // joint another sign than the next piece sees.
    return zero_crossings(beside.K, beside.K[0], along(normal, end) - offset, sturm);
}

Roots Spline_Segment::straight_crossings(const UV_Vect& normal, double offset) const
{
    const double at_0 = along(normal, start()) - offset, at_1 = along(normal, end) - offset;
    Roots roots;
    // Zero counts as positive. Opposite signs keep the quotient within 0 and 1: −1 and 3 give −1 /
    // −4 = 0.25.
    if ((at_0 < 0) != (at_1 < 0) && std::abs(at_0 - at_1) > PARALLEL_TOLERANCE)
        roots.add(at_0 / (at_0 - at_1));
    return roots;
}

bool is_enclosed(const UV_Vect& point, std::span<const Spline_Segment> segments, bool sturm)
{
    bool enclosed = false;
    // A segment wholly to the left of the point cannot change the parity.
    for (const Spline_Segment& segment : segments)
        if (segment.v_range.contains(point.v) && point.u <= segment.u_range.high)
            for (const double t : segment.crossings({0, 1}, point.v, sturm))
                enclosed ^= segment.curve(t).u >= point.u;
    return enclosed;
}

} // namespace halcyra
