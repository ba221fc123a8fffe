#include "shapes/trimming_shape.h"

#include <span>

namespace halcyra {
namespace {

/// After so many halvings a curve is as good as its chord.
constexpr int MAX_HALVINGS = 20;

/// Whether a curve crosses the positive u axis an odd number of times. A point on the axis counts as above it, so a
/// joint that lies there is crossed once.
template <std::size_t ORDER>
bool crosses_oddly(const Bezier_Curve<UV_Vect, ORDER>& curve, int halvings = 0)
{
    std::size_t below = 0, behind = 0;
    for (const UV_Vect& point : curve) {
        below += point.v < 0;
        behind += point.u < 0;
    }
    if (below == 0 || below == ORDER || behind == ORDER)
        return false;

    const UV_Vect &start = curve.front(), &end = curve.back();
    const bool changes_side = (start.v < 0) != (end.v < 0);
    if (behind == 0)
        return changes_side;
    if (ORDER == 2 || halvings == MAX_HALVINGS)
        return changes_side && blend(start.u, end.u, start.v / (start.v - end.v)) > 0;

    const auto [left, right] = split_curve(curve, 0.5);
    return crosses_oddly(left, halvings + 1) != crosses_oddly(right, halvings + 1);
}

/// The same for the ray from `origin` along u. Positive weights change no sign, so the polynomial curve of the weighted
/// points crosses where the rational one does.
template <std::size_t ORDER>
bool segment_crosses_oddly(const Trim_Segment& segment, std::span<const UV_Vect> points, const UV_Vect& origin)
{
    Bezier_Curve<UV_Vect, ORDER> curve;
    for (std::size_t i = 0; i < ORDER; ++i)
        curve[i] = (points[i] - origin) * segment.Weights[i];
    return crosses_oddly(curve);
}

/// Indexed by the order, from 2 up.
constexpr std::array CROSSING_TESTS{segment_crosses_oddly<2>, segment_crosses_oddly<3>, segment_crosses_oddly<4>};

bool encloses(const Trimming_Shape& shape, const UV_Vect& point)
{
    if (!shape.U_Bounds.contains(point.u) || !shape.V_Bounds.contains(point.v))
        return false;
    bool inside = false;
    std::span<const UV_Vect> points = shape.Points;
    for (const Trim_Segment& segment : shape.Segments) {
        inside ^= CROSSING_TESTS[segment.Order - 2](segment, points, point);
        points = points.subspan(segment.Order - 1);
    }
    return inside;
}

} // namespace

void continue_trim_at(Trimming_Shape& shape, UV_Vect point)
{
    if (!shape.Points.empty()) {
        if (shape.Points.back() == point)
            return;
        shape.Segments.emplace_back();
    }
    shape.Points.push_back(point);
}

void Rotate_Trim_Points(Trimming_Shape& shape, double degrees)
{
    const double cosine = std::cos(radians(degrees)), sine = std::sin(radians(degrees));
    for (UV_Vect& point : shape.Points)
        point = {cosine * point.u - sine * point.v, sine * point.u + cosine * point.v};
}

void Scale_Trim_Points(Trimming_Shape& shape, const UV_Vect& factors)
{
    for (UV_Vect& point : shape.Points)
        point = {point.u * factors.u, point.v * factors.v};
}

void Translate_Trim_Points(Trimming_Shape& shape, const UV_Vect& offset)
{
    for (UV_Vect& point : shape.Points)
        point = point + offset;
}

void Compute_Trim_Bounds(Trimming_Shape& shape)
{
    const auto [left, right] = std::ranges::minmax(shape.Points, {}, &UV_Vect::u);
    const auto [bottom, top] = std::ranges::minmax(shape.Points, {}, &UV_Vect::v);
    shape.U_Bounds = {left.u, right.u};
    shape.V_Bounds = {bottom.v, top.v};
}

bool trim_keeps(const Trimming_Shape& shape, const UV_Vect& point)
{
    return encloses(shape, point) == (shape.Type == Trim_Type::Keep_Inside);
}

} // namespace halcyra
