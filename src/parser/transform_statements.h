// The items that move things, for every statement that has them.
#pragma once

#include "core/transform.h"
#include "parser/token_id.h"

#include <optional>

namespace halcyra {

struct Object;

struct Transform_Item {
    Token_Id keyword;    ///< Translate, Rotate, Scale, Matrix or Transform
    Vector vector;       ///< as written after one of the first three
    Transform transform; ///< the motion, whatever the keyword
};

/// Reads a `translate`, `rotate`, `scale`, `matrix` or `transform` item with its keyword. Any other token is given
/// back.
std::optional<Transform_Item> parse_transform_item();

/// Moves an object by the operation that the item's keyword names. UV_Trans is left alone.
void move_object(Object& object, const Transform_Item& item);

/// Twelve floats between '<' and '>'.
Matrix Parse_Matrix();

/// The braces after `transform` in a declaration.
Transform Parse_Transform_Block();

} // namespace halcyra
