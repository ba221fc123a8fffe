// The argument lists of built-in functions.
#pragma once

#include "parser/syntax.h"
#include "parser/tokenizer.h"

#include <tuple>

namespace halcyra {

/// Reads '(', one argument with each parser in turn, with optional commas between them, and ')'.
template <class First, class... Rest>
auto parse_arguments(First parse_first, Rest... parse_rest)
{
    expect(Token_Id::Left_Paren);
    std::tuple arguments{parse_first(), (optional_comma(), parse_rest())...}; // braces fix the order
    expect(Token_Id::Right_Paren);
    return arguments;
}

template <class Parser>
auto parse_argument(Parser parse)
{
    return std::get<0>(parse_arguments(parse));
}

} // namespace halcyra
