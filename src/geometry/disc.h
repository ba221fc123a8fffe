#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Disc_Methods;

/// A flat ring. In its own space it lies around the origin in the plane z = 0, and all below that plane is inside.
struct Disc : Object {
    Transform Trans;
    Vector normal;       ///< of unit length, in world space
    double iradius2 = 0; ///< the squared radius of the hole
    double oradius2 = 1;

    Disc() : Object(Disc_Methods, {}, {INSIDE_EXCEEDS_BBOX_FLAG}) {}
};

/// A disc without a normal or without a radius is never hit.
Owned<Disc> Create_Disc(const Vector& center, const Vector& normal, double radius, double hole_radius);

} // namespace halcyra
