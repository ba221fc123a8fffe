#include "shapes/shape_scratch.h"

namespace halcyra {

Shape_Scratch shape_scratch;

} // namespace halcyra
