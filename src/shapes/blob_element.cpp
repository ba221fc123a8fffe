#include "shapes/blob_element.h"

#include "core/numbers.h"
#include "geometry/bounding_box.h"
#include "geometry/clearance.h"

#include <limits>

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

/// Whether the element acts at a z, measured from its centre. The planes that part a cylinder from its caps belong to
/// the cylinder alone, or the field would be doubled there.
bool acts_at(const Blob_Element& element, double z)
{
    return element.Type == Cylinder ? Closed_Range{0, element.Length}.contains(z)
        : element.Type == Start_Cap ? z < 0
                                    : element.Type == Sphere || z > 0;
}

/// The vector whose length is r, for a point within the element's reach.
std::optional<Vector> radial_offset(const Blob_Element& element, const Vector& point)
{
    const Vector from_centre = in_own_space(element, point) - element.Centre;
    const Vector offset = radial_part(element, from_centre);
    if (!acts_at(element, from_centre.z) || length_squared(offset) > element.Radius2)
        return std::nullopt;
    return offset;
}

// The spans take a line of unit direction in the element's own space, measured from its centre.

constexpr Depth_Span WHOLE_LINE{-BOUND_HUGE, BOUND_HUGE}, NO_SPAN{BOUND_HUGE, -BOUND_HUGE};

/// Where r is less than the radius.
Depth_Span radial_span(const Blob_Element& element, const Line& line)
{
    const Vector P = radial_part(element, line.Initial), D = radial_part(element, line.Direction);
    const double a = length_squared(D), b = dot(P, D), c = length_squared(P) - element.Radius2;
    if (a < sqr(EPSILON))
        return c < 0 ? WHOLE_LINE : NO_SPAN;
    const double discriminant = b * b - a * c;
    if (discriminant < EPSILON * a)
        return NO_SPAN;
    const double root = std::sqrt(discriminant);
    return {(-b - root) / a, (-b + root) / a};
}

/// Where z is such that the element acts. A cylinder and its caps find the same depths for the planes between them, so
/// that even a line within such a plane is always in one of them.
Depth_Span axial_span(const Blob_Element& element, const Line& line)
{
    const double z = line.Initial.z, climb = line.Direction.z;
    if (element.Type == Sphere || std::abs(climb) < EPSILON)
        return acts_at(element, z) ? WHOLE_LINE : NO_SPAN;
    const double near_plane = -z / climb;
    const double far_plane = element.Type == Cylinder
        ? (element.Length - z) / climb
        : std::copysign(std::numeric_limits<double>::infinity(), element.Type == End_Cap ? climb : -climb);
    return {std::min(near_plane, far_plane), std::max(near_plane, far_plane)};
}

/// The sphere around a cylinder is mostly empty, so most lines that come this far miss. Takes the blob's space.
bool passes_clear_of_axis(const Blob_Element& cylinder, const Line& line)
{
    const auto [start, direction] = to_object_space(line, *cylinder.Trans);
    return passes_clear_of_origin({radial_part(cylinder, start - cylinder.Centre), radial_part(cylinder, direction)},
                                  cylinder.Radius2);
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
    if (element.Type == Cylinder && passes_clear_of_axis(element, line))
        return std::nullopt;
    Unit_Line local = element.Trans ? to_unit_object_space(line, *element.Trans) : Unit_Line{line, 1};
    local.Initial -= element.Centre;
    const Depth_Span radial = radial_span(element, local), axial = axial_span(element, local);

    const auto in_blob_space = [&](double distance) {
        const double depth = distance / local.stretch;
        return depth < min_depth ? 0 : depth;
    };
    const double entry = in_blob_space(std::max(radial.entry, axial.entry));
    const double exit = in_blob_space(std::min(radial.exit, axial.exit));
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
