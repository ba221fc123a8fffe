// The statements of the analytic shapes, triangles and polygons. Each reads what follows its keyword.
#pragma once

#include "geometry/object.h"

namespace halcyra {

Owned<Object> Parse_Box();
Owned<Object> Parse_Cone();
Owned<Object> Parse_Cylinder();
Owned<Object> Parse_Disc();
Owned<Object> Parse_Plane();
Owned<Object> Parse_Polygon();
Owned<Object> Parse_Quadric();
Owned<Object> Parse_Smooth_Triangle();
Owned<Object> Parse_Sphere();
Owned<Object> Parse_Superellipsoid();
Owned<Object> Parse_Torus();
Owned<Object> Parse_Triangle();

/// Without an order, the statement begins with one.
Owned<Object> Parse_Poly(std::optional<int> order);

} // namespace halcyra
