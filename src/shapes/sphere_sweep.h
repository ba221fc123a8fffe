#pragma once

#include "geometry/object.h"
#include "shapes/spline_segment.h"

namespace halcyra {

extern const Method_Table Sphere_Sweep_Methods;

constexpr double DEFAULT_SWEEP_DEPTH_TOLERANCE = 1e-6;

struct Sphere_Sweep_Sphere {
    Vector Center;
    double Radius = 0;
};

using Modeling_Spheres = Tracked_Vector<Sphere_Sweep_Sphere, "sphere sweep modeling spheres">;

struct Sphere_Sweep_Segment {
    Sphere_Sweep_Sphere Bound; ///< holds all of its spheres
    Polynomial<3, Vector> Center;
    Polynomial<3> Radius;
};

/// Where a line passes through the surface of one of a sweep's spheres.
struct Sweep_Hit {
    double Depth;
    Vector Center;
};

/// A stretch of a line that lies within a sweep.
struct Sweep_Passage {
    Sweep_Hit entry, exit;
};

/// The solid that a sphere sweeps out while its centre and its radius follow a spline. It lies in world space, until an
/// uneven scale or a general transform gives it a space of its own.
struct Sphere_Sweep : Object {
    Owned<Transform> Trans;
    Spline_Kind Interpolation = Spline_Kind::Linear;
    Modeling_Spheres Modeling_Sphere;
    Tracked_Vector<Sphere_Sweep_Segment, "sphere sweep segments"> Segment;
    double Depth_Tolerance = DEFAULT_SWEEP_DEPTH_TOLERANCE;

    Sphere_Sweep() : Object(Sphere_Sweep_Methods) {}
};

/// The spheres must be enough for one segment.
Owned<Sphere_Sweep> Create_Sphere_Sweep(Spline_Kind interpolation, Modeling_Spheres spheres);

} // namespace halcyra
