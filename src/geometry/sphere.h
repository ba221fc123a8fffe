#pragma once

#include "core/numbers.h"
#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Sphere_Methods;
extern const Method_Table Ellipsoid_Methods;
extern Test_Counters sphere_counters;

/// A sphere in world space, until an uneven scale or a general transform makes it an ellipsoid: a sphere in a space of
/// its own.
struct Sphere : Object {
    Vector Center;
    double Radius = 1;      ///< negative after a negative scale
    Owned<Transform> Trans; ///< of an ellipsoid

    Sphere() : Object(Sphere_Methods) {}
};

/// A sphere without a radius is never hit.
Owned<Sphere> Create_Sphere(const Vector& center, double radius);

/// Where a line of unit direction is inside a sphere; nothing when it only grazes it or has left it behind.
inline std::optional<Depth_Span> sphere_span(const Line& line, const Vector& center, double radius_squared)
{
    const Vector to_center = center - line.Initial;
    const double distance_squared = length_squared(to_center);
    const double closest_approach = dot(to_center, line.Direction);
    const double half_chord_squared = radius_squared - distance_squared + sqr(closest_approach);
    if (half_chord_squared <= EPSILON || (distance_squared >= radius_squared && closest_approach < EPSILON))
        return std::nullopt;
    const double half_chord = std::sqrt(half_chord_squared);
    return Depth_Span{closest_approach - half_chord, closest_approach + half_chord};
}

/// The same, counted as a sphere test.
inline std::optional<Depth_Span> intersect_sphere(const Line& line, const Vector& center, double radius_squared)
{
    count(sphere_counters.tests);
    const auto span = sphere_span(line, center, radius_squared);
    count(sphere_counters.hits, span.has_value());
    return span;
}

} // namespace halcyra
