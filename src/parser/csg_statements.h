#pragma once

#include "geometry/object.h"

namespace halcyra {

enum class CSG_Kind { Union, Merge, Intersection, Difference };

/// Reads what follows the keyword.
Owned<Object> Parse_CSG(CSG_Kind kind);

} // namespace halcyra
