#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Superellipsoid_Methods;

/// In its own space, the surface (|x|^p0 + |y|^p0)^p1 + |z|^p2 = 1 within the cube from −1 to 1.
struct Superellipsoid : Object {
    Transform Trans;
    Vector Power; ///< p0, p1, p2

    Superellipsoid() : Object(Superellipsoid_Methods) {}
};

/// From the roundness around the z axis and along it: 1 is round, and towards 0 is square. With 0 it is never hit.
Owned<Superellipsoid> Create_Superellipsoid(double east_west, double north_south);

} // namespace halcyra
