#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Quadric_Methods;

/// A polynomial of the second order in x, y and z.
struct Quadric_Terms {
    Vector Square_Terms; ///< x², y², z²
    Vector Mixed_Terms;  ///< xy, xz, yz
    Vector Terms;        ///< x, y, z
    double Constant = 0;
};

/// The surface on which its polynomial is zero; the inside is where that is negative. It lives in world space:
/// transforms and inversion change the terms.
struct Quadric : Object, Quadric_Terms {
    explicit Quadric(const Quadric_Terms& terms) : Object(Quadric_Methods), Quadric_Terms(terms) {}
};

Owned<Quadric> Create_Quadric(const Quadric_Terms& terms);

/// Tightens the box of an ellipsoid, cylinder, cone, hyperboloid of one sheet or paraboloid along the axes, of which
/// only the part within `limits` matters. A clip list takes the place of the limits. Returns those that held.
Extent Compute_Quadric_BBox(Quadric& quadric, Extent limits = EVERYWHERE);

} // namespace halcyra
