#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Cone_Methods;

/// In its own space the cone x² + y² = z² for dist ≤ z ≤ 1 or, with CYLINDER_FLAG, the cylinder x² + y² = 1 for
/// 0 ≤ z ≤ 1. CLOSED_FLAG adds the caps.
struct Cone : Object {
    Transform Trans;
    double dist = 0; ///< the z of the narrow end

    Cone() : Object(Cone_Methods, {}, {CLOSED_FLAG}) {}
};

struct Cone_End {
    Vector center;
    double radius;
};

// Ends that coincide are a fatal error, and a shape without any radius is never hit. Equal radii make a cylinder.
Owned<Cone> Create_Cone(Cone_End apex, Cone_End base);
Owned<Cone> Create_Cylinder(const Vector& apex, const Vector& base, double radius);

} // namespace halcyra
