// Numbers, vectors, colours and strings as statements read them. Items are read in order, and C++ leaves the order of
// function arguments open: never two of these calls in one argument list.
#pragma once

#include "core/colour.h"
#include "core/vector.h"

#include <string>

namespace halcyra {

double Parse_Float();

/// The float that follows, or `fallback` when no expression does.
double Parse_Optional_Float(double fallback);

UV_Vect Parse_UV_Vector();
Vector Parse_Vector();
Vector_4D Parse_Vector_4D();

/// A vector of scale factors, of which none is zero.
Vector Parse_Scale_Vector();

Colour Parse_Colour();
std::string Parse_String();

} // namespace halcyra
