#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Torus_Methods;

/// In its own space, a circle of radius r swept along the circle of radius R around the y axis.
struct Torus : Object {
    Transform Trans;
    double R = 0;
    double r = 0;

    Torus() : Object(Torus_Methods, {STURM_OK_OBJECT}) {}
};

/// The signs of the radii do not matter. A torus without a minor radius is never hit.
Owned<Torus> Create_Torus(double major_radius, double minor_radius);

} // namespace halcyra
