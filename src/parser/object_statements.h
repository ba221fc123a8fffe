// What all object statements share: the choice of a parser by keyword, the opening, and the modifiers.
#pragma once

#include "geometry/object.h"

namespace halcyra {

/// The object statement or object identifier that follows; null, with the token given back, when none does.
Owned<Object> Parse_Object();

/// The same where an object must follow.
Owned<Object> parse_required_object();

/// Reads the '{' after an object's keyword. When an object identifier comes next, the whole statement is read as a
/// modified copy of that object, which is the result; otherwise the result is null and the shape's own items follow.
Owned<Object> parse_statement_opening();

/// The same once the '{' has been read.
Owned<Object> parse_misplaced_identifier();

/// Reads the modifiers and the '}' that end an object statement.
void Parse_Object_Modifiers(Object& object);

/// A whole statement of the usual form: the opening, the items from which `parse_items` makes a shape, the modifiers.
template <class Parse_Items>
Owned<Object> parse_object_statement(const Parse_Items& parse_items)
{
    if (auto copy = parse_statement_opening())
        return copy;
    Owned<Object> object = parse_items();
    Parse_Object_Modifiers(*object);
    return object;
}

} // namespace halcyra
