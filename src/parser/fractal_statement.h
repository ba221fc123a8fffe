/*
 * Declares the parser for Julia fractal statements, which returns an owned object.
 */
#pragma once

#include "geometry/object.h"

namespace halcyra {

Owned<Object> Parse_Julia_Fractal();

} // namespace halcyra
