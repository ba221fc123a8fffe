#pragma once

#include "geometry/object.h"
#include "render/light_groups.h"

namespace halcyra {

/// Reads what follows the keyword `light_source`.
Owned<Object> Parse_Light_Source();

/// Reads the name after the `light_group` of an object or a medium.
Light_Group_Reference parse_light_group_name();

} // namespace halcyra
