// What an expression yields and what an identifier holds.
#pragma once

#include "core/colour.h"
#include "core/vector.h"
#include "parser/token_id.h"

#include <any>
#include <array>

namespace halcyra {

/// The one type that arithmetic is done on: a float (width 1), a uv vector, a vector, a 4-D vector or a colour (5).
struct Expression_Value {
    static constexpr int MAX_WIDTH = 5;

    std::array<double, MAX_WIDTH> components = {}; ///< 0 from `width` on
    int width = 1;

    Vector vector() const { return {components[0], components[1], components[2]}; }
    Colour colour() const
    {
        return make_colour(components[0], components[1], components[2], components[3], components[4]);
    }
};

/// Its name, the macro parameters that refer to it and whoever is reading or declaring it all share one of these, so
/// none of them is left dangling when the name goes out of scope.
struct Identifier_Value {
    Token_Id kind = Token_Id::Undeclared_Identifier;
    Expression_Value numbers = {}; ///< of a float, a vector or a colour
    std::any record = {};          ///< of any other kind
};

} // namespace halcyra
