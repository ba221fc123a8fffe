#pragma once

#include "geometry/object.h"

namespace halcyra {

Owned<Object> Parse_HField();

/// Reads the value after `water_level`, for an object that accepts one.
void parse_water_level(Object& field);

} // namespace halcyra
