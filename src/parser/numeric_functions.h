// The built-in float and vector functions of the scene language.
#pragma once

#include "core/vector.h"
#include "parser/token_id.h"

namespace halcyra {

// These read the arguments, if any, of the function or value that is the current token, and give its result.
double parse_float_function(Token_Id function);
Vector parse_vector_function(Token_Id function);

/// Forgets the streams that `seed` has made.
void Destroy_Random_Generators();

} // namespace halcyra
