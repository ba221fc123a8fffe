#include "shapes/blob_element.h"

#include "core/numbers.h"
#include "geometry/bounding_box.h"

namespace halcyra {
namespace {

using enum Element_Type;

Vector in_own_space(const Blob_Element& element, const Vector& point)
{
    return element.Trans ? inverse_transform_point(point, *element.Trans) : point;
}

/// The part of a vector in the element's own space that counts towards r.
Vector radial_part(const Blob_Element& element, const Vector& vector)
{
    return {vector.x, vector.y, element.Type == Cylinder ? 0 : vector.z};
}

/// The vector whose length is r, for a point within the element's reach. The planes that part a cylinder from its caps
/// belong to the cylinder alone, or the field would be doubled there.
std::optional<Vector> radial_offset(const Blob_Element& element, const Vector& point)
{
    const Vector from_centre = in_own_space(element, point) - element.Centre;
    const bool beside = element.Type == Cylinder ? Closed_Range{0, element.Length}.contains(from_centre.z)
        : element.Type == Start_Cap              ? from_centre.z < 0
                                                 : element.Type == Sphere || from_centre.z > 0;
    const Vector offset = radial_part(element, from_centre);
    if (!beside || length_squared(offset) > element.Radius2)
        return std::nullopt;
    return offset;
}

// The spans take a line of unit direction in the element's own space, measured from its centre.

std::optional<Depth_Span> ball_span(const Blob_Element& element, const Line& line)
{
    const double b = dot(line.Initial, line.Direction);
    const double discriminant = b * b - length_squared(line.Initial) + element.Radius2;
    if (discriminant < EPSILON)
        return std::nullopt;
    const double half_chord = std::sqrt(discriminant);
    return Depth_Span{-b - half_chord, -b + half_chord};
}

std::optional<Depth_Span> cap_span(const Blob_Element& element, const Line& line)
{
    const auto ball = ball_span(element, line);
    if (!ball)
        return std::nullopt;
    const auto [entry, exit] = *ball;
    const double outwards = element.Type == Start_Cap ? -1 : 1;
    const bool enters_cap = outwards * line.at(entry).z > 0, leaves_cap = outwards * line.at(exit).z > 0;
    if (!enters_cap && !leaves_cap)
        return std::nullopt;
    const double flat_side = -line.Initial.z / line.Direction.z;
    return Depth_Span{enters_cap ? entry : flat_side, leaves_cap ? exit : flat_side};
}

std::optional<Depth_Span> cylinder_span(const Blob_Element& element, const Line& line)
{
    double entry = BOUND_HUGE, exit = -BOUND_HUGE;
    const auto include = [&](double depth) {
        entry = std::min(entry, depth);
        exit = std::max(exit, depth);
    };

    const Vector P = radial_part(element, line.Initial), D = radial_part(element, line.Direction);
    const double a = length_squared(D), b = dot(P, D);
    const double discriminant = b * b - (length_squared(P) - element.Radius2) * a;
    if (a > EPSILON && discriminant > EPSILON)
        for (const double root : {std::sqrt(discriminant), -std::sqrt(discriminant)})
            if (const double depth = (-b + root) / a; Closed_Range{0, element.Length}.contains(line.at(depth).z))
                include(depth);

    if (std::abs(line.Direction.z) > EPSILON)
        for (const double end : {0.0, element.Length})
            if (const double depth = (end - line.Initial.z) / line.Direction.z;
                length_squared(P + depth * D) <= element.Radius2)
                include(depth);
    return Depth_Span{entry, exit};
}

/// The largest sum of magnitudes in a row of M·Mᵀ, which no eigenvalue of it exceeds.
double squared_stretch_bound(const Matrix& m)
{
    double bound = 0;
    for (const Axis i : AXES) {
        const Vector row = component_abs(times_transposed_linear_part({m[i][0], m[i][1], m[i][2]}, m));
        bound = std::max(bound, row.x + row.y + row.z);
    }
    return bound;
}

/// The square of a factor by which the transform lengthens no vector more.
double squared_stretch(const Transform& transform)
{
    const Vector diagonal = component_abs(transform_direction(uniform_vector(1), transform));
    return std::max(
        sqr(std::max({diagonal.x, diagonal.y, diagonal.z})),
        std::min(squared_stretch_bound(transform.matrix), squared_stretch_bound(matrix_transpose(transform.matrix))));
}

} // namespace

double Element_Density(const Blob_Element& element, const Vector& point)
{
    const auto offset = radial_offset(element, point);
    if (!offset)
        return 0;
    const auto [c0, c1, c2] = element.Coeffs;
    const double r2 = length_squared(*offset);
    return (c0 * r2 + c1) * r2 + c2;
}

Vector Element_Gradient(const Blob_Element& element, const Vector& point)
{
    const auto offset = radial_offset(element, point);
    if (!offset)
        return {};
    const double steepness = -2 * element.Coeffs[0] * length_squared(*offset) - element.Coeffs[1];
    return steepness * (element.Trans ? transform_normal(*offset, *element.Trans) : *offset);
}

std::optional<Depth_Span> Element_Span(const Blob_Element& element, const Line& line, double min_depth)
{
    Unit_Line local = element.Trans ? to_unit_object_space(line, *element.Trans) : Unit_Line{line, 1};
    local.Initial -= element.Centre;
    const auto span = element.Type == Sphere ? ball_span(element, local)
        : element.Type == Cylinder           ? cylinder_span(element, local)
                                             : cap_span(element, local);
    if (!span)
        return std::nullopt;

    const auto in_blob_space = [&](double distance) {
        const double depth = distance / local.stretch;
        return depth < min_depth ? 0 : depth;
    };
    const double entry = in_blob_space(span->entry), exit = in_blob_space(span->exit);
    if (!(entry < exit))
        return std::nullopt;
    return Depth_Span{entry, exit};
}

/// Along the line r² = a·t² + 2b·t + d.
Quartic element_quartic(const Blob_Element& element, const Line& line)
{
    const Line local = element.Trans ? to_object_space(line, *element.Trans) : line;
    const Vector P = radial_part(element, local.Initial - element.Centre), D = radial_part(element, local.Direction);
    const double a = length_squared(D), b = dot(P, D), d = length_squared(P);
    const auto [c0, c1, c2] = element.Coeffs;
    return {c0 * a * a, 4 * c0 * a * b, 2 * c0 * (a * d + 2 * b * b) + c1 * a, 2 * b * (2 * c0 * d + c1),
            (c0 * d + c1) * d + c2};
}

Element_Bounds Element_Sphere_Bounds(const Blob_Element& element)
{
    const Element_Bounds own = element.Type == Cylinder
        ? Element_Bounds{{0, 0, element.Length / 2}, element.Radius2 + sqr(element.Length / 2)}
        : Element_Bounds{element.Centre, element.Radius2};
    if (!element.Trans)
        return own;
    return {transform_point(own.Centre, *element.Trans), own.Radius2 * squared_stretch(*element.Trans) + EPSILON};
}

} // namespace halcyra
