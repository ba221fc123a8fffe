// Function bodies, and the two shapes that are made of them.
#pragma once

#include "geometry/object.h"

namespace halcyra {

struct Function;

/// Reads the body that follows the keyword `function`. The record, never null, belongs to the function list: a
/// Function_Identifier holds this very pointer. A pattern binds it with Load_Function before use.
Function* Parse_Function();

Owned<Object> Parse_Isosurface();
Owned<Object> Parse_Parametric();

} // namespace halcyra
