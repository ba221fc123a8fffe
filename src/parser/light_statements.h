#pragma once

#include "geometry/object.h"

namespace halcyra {

/// Reads what follows the keyword `light_source`.
Owned<Object> Parse_Light_Source();

} // namespace halcyra
