// Function bodies, and the two shapes that are made of them.
#pragma once

#include "geometry/object.h"

namespace halcyra {

struct Function;
struct Library_Struct;

/// Reads the body that follows the keyword `function`. The record, never null, belongs to the function list: a
/// Function_Identifier holds this very pointer. A pattern binds it with Load_Function before use.
Function* Parse_Function();

/// Reads what follows the keyword `idata`, and loads the file.
const Library_Struct& Parse_Idata();

Owned<Object> Parse_Isosurface();
Owned<Object> Parse_Parametric();

} // namespace halcyra
