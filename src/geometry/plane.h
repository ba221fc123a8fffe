#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Plane_Methods;

/// The half-space Normal_Vector · P + Distance ≤ 0. Inversion negates both and sets no flag.
struct Plane : Object {
    Vector Normal_Vector; ///< of unit length
    double Distance = 0;
    Owned<Transform> Trans; ///< null until it is given a general transform

    Plane() : Object(Plane_Methods) {}
};

/// The plane of the points P with unit_normal · P = offset.
Owned<Plane> Create_Plane(const Vector& unit_normal, double offset);

/// What an object's inside is known to lie within: the half-space of a plane that is perpendicular to an axis, or the
/// box of any other kind, if it holds the inside.
Extent inside_extent(const Object& object);

} // namespace halcyra
