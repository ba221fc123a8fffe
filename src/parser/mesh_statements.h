#pragma once

#include "geometry/object.h"

namespace halcyra {

/// `mesh`: triangles written out one by one.
Owned<Object> Parse_Mesh();

/// `mesh2`: lists of vectors, and lists of indices into them.
Owned<Object> Parse_Mesh2();

} // namespace halcyra
