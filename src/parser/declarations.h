// Giving names to values of every kind: #declare, #local and the arguments of macros.
#pragma once

#include "parser/arrays.h"
#include "parser/identifier_value.h"

#include <optional>

namespace halcyra {

/// Where a new name goes: #declare or #local.
enum class Scope { Global, Local };

void Parse_Declare(Scope scope);

/// A value of any kind; none, with the token given back, when none follows.
std::optional<Identifier_Value> Parse_Declared_Value();

/// The same, but a lone identifier gives its own value and not a copy. Null when no value follows.
Shared<Identifier_Value> parse_macro_argument();

/// It is an error to replace a value by one of another kind.
void store_value(const Value_Place& place, Identifier_Value value);

/// A float, uv vector, vector, 4-D vector or colour, by the width.
Identifier_Value numeric_value(const Expression_Value& numbers);

Identifier_Value Copy_Identifier_Value(const Identifier_Value& value);

/// True for every kind of identifier but macros, files, functions, splines and trimming shapes.
bool is_copyable_kind(Token_Id kind);

inline Shared<Identifier_Value> share_value(Identifier_Value value)
{
    return tracked_share<Identifier_Value>("symbol table entry", std::move(value));
}

} // namespace halcyra
