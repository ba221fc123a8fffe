#pragma once

#include "geometry/object.h"
#include "geometry/triangle_geometry.h"

namespace halcyra {

extern const Method_Table Triangle_Methods;
extern const Method_Table Smooth_Triangle_Methods;

/// A triangle in world space. Its vertices run counter-clockwise when Projection_Axis is dropped.
struct Triangle : Object {
    Vector Normal_Vector;
    double Distance = 0; ///< Normal_Vector · P + Distance = 0 in its plane
    Axis Projection_Axis = X;
    Vector P1, P2, P3;

    explicit Triangle(const Method_Table& methods = Triangle_Methods) : Object(methods, {PATCH_OBJECT}) {}
};

struct Smooth_Triangle : Triangle {
    Vector N1, N2, N3;           ///< of unit length
    Vector Perp;                 ///< Perp · (P − P1) runs from 0 at P1 to 1 on the opposite edge
    Axis Interpolation_Axis = X; ///< along which that edge is longest

    Smooth_Triangle() : Triangle(Smooth_Triangle_Methods) {}
};

/// One without an area has DEGENERATE_FLAG.
Owned<Triangle> Create_Triangle(const Vector_Triple& vertices);

/// So has one whose normals do not all point to the same side of it.
Owned<Smooth_Triangle> Create_Smooth_Triangle(const Vector_Triple& vertices, const Vector_Triple& normals);

} // namespace halcyra
