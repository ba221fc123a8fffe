// The pieces of the splines that lathes, prisms and sphere sweeps are drawn with.
#pragma once

#include "core/vector.h"
#include "shapes/spline_polynomial.h"

#include <span>

namespace halcyra {

enum class Spline_Kind { Linear, Quadratic, Cubic, Bezier, B_Spline };

/// How a kind of spline makes a segment of consecutive points.
struct Spline_Basis {
    std::size_t points;     ///< that shape one segment
    std::size_t stride;     ///< from the first point of a segment to that of the next
    std::size_t start, end; ///< which of them are at t = 0 and t = 1; a B-spline only passes near them
    double weights[4][4];   ///< of the points, in the coefficients of 1, t, t² and t³
};

const Spline_Basis& basis_of(Spline_Kind kind);

/// The segment that begins with the first of the points.
template <class Point>
Polynomial<3, Point> blend(const Spline_Basis& basis, std::span<const Point> points)
{
    Polynomial<3, Point> curve;
    for (std::size_t power = 0; power < curve.K.size(); ++power)
        for (std::size_t i = 0; i < basis.points; ++i)
            curve.K[power] = curve.K[power] + basis.weights[power][i] * points[i];
    return curve;
}

/// A piece of a curve in a plane.
struct Spline_Segment {
    Closed_Range u_range, v_range; ///< hold the whole piece
    Polynomial<3, UV_Vect> curve;
    UV_Vect end; ///< curve(1) without its rounding, and so the very point at which the neighbour starts

    Spline_Segment(Spline_Kind kind, std::span<const UV_Vect> points);

    const UV_Vect& start() const { return curve.K[0]; }
    UV_Vect tangent(double t) const { return curve.derivative()(t); }

    /// The t at which it crosses the line normal · point = offset.
    Roots crossings(const UV_Vect& normal, double offset, bool sturm) const;

    /// The same for a straight piece, which needs no solver.
    Roots straight_crossings(const UV_Vect& normal, double offset) const;
};

/// The even-odd rule: whether the half-line from a point towards +u crosses the segments an odd number of times.
bool is_enclosed(const UV_Vect& point, std::span<const Spline_Segment> segments, bool sturm);

} // namespace halcyra
