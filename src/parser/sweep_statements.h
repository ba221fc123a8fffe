// The statements of the shapes that are swept along or around a spline. Each reads what follows its keyword.
#pragma once

#include "geometry/object.h"

namespace halcyra {

Owned<Object> Parse_Lathe();
Owned<Object> Parse_Prism();
Owned<Object> Parse_Sor();
Owned<Object> Parse_Sphere_Sweep();

} // namespace halcyra
