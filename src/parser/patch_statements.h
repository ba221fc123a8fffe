// `bicubic_patch`, `bezier_patch` and `trimmed_by`, each from after its keyword.
#pragma once

#include "geometry/object.h"
#include "shapes/trimming_shape.h"

namespace halcyra {

Owned<Object> Parse_Bicubic_Patch();
Owned<Object> Parse_Bezier_Patch();
Shared<Trimming_Shape> Parse_Trimmed_By();

} // namespace halcyra
