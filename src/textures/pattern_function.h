// What the function pattern needs of the user functions, which lie above the textures and define it.
#pragma once

#include "core/vector.h"

namespace halcyra {

struct Function;

double evaluate_pattern_function(Function& function, const Vector& point);

} // namespace halcyra
