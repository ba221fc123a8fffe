/*
 * Declares the parser of the blob statement, which returns the object.
 */
#pragma once

#include "geometry/object.h"

namespace halcyra {

Owned<Object> Parse_Blob();

} // namespace halcyra
