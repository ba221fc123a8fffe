// Numbers, vectors, colours and strings as statements read them. Items are read in order, and C++ leaves the order of
// function arguments open: never two of these calls in one argument list.
#pragma once

#include "core/colour.h"
#include "core/vector.h"
#include "parser/identifier_value.h"
#include "parser/token_id.h"

#include <optional>
#include <string>
#include <vector>

namespace halcyra {

// Each of these tests takes a token's Id.

/// Where an expression is optional, these tokens say that there is one.
bool starts_expression(Token_Id id);

/// A number, a float function or identifier, a sign or '('.
bool starts_float(Token_Id id);

/// `color`, `rgb` and its kin, or a colour identifier. An expression is a colour too, where one is due.
bool starts_colour(Token_Id id);

bool starts_string(Token_Id id);

/// A full expression, with comparisons, logic and `?:`. A narrower result is widened to `width`.
Expression_Value Parse_Conditional(int width);

/// A float, vector or colour as it is written. Like all that follow, it has comparisons in parentheses only.
Expression_Value Parse_Numeric_Value();

double Parse_Float();

/// A float, truncated towards zero.
int parse_integer();

/// A single factor: no operator after it is taken.
double Parse_Raw_Float();

/// The float that follows, or `fallback` when no expression does.
double Parse_Optional_Float(double fallback);

/// What follows a keyword that switches something on: true, unless it is a float that is not above 0.
bool parse_switch();

/// A full expression in parentheses.
double Parse_Paren_Float();

struct Float_Pair {
    double first, second;
};

Float_Pair Parse_Paren_Float_Pair();

UV_Vect Parse_UV_Vector();
Vector Parse_Vector();
std::optional<Vector> Parse_Optional_Vector();
Vector_4D Parse_Vector_4D();

/// A vector of scale factors, of which none is zero.
Vector Parse_Scale_Vector();

constexpr std::size_t MAX_FUNCTION_PARAMETERS = 100;

/// From one to `maximum` floats between '<' and '>', with commas between them.
std::vector<double> parse_parameter_vector(std::size_t maximum = MAX_FUNCTION_PARAMETERS);

Colour Parse_Colour();
std::string Parse_String();

/// A string for a message or a file: \n and its kin are expanded.
std::string Parse_Escaped_String();

} // namespace halcyra
