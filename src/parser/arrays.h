// Arrays of up to five dimensions, whose elements are all of one kind. An Array_Identifier holds a Shared<Array_Value>.
#pragma once

#include "core/owners.h"
#include "parser/identifier_value.h"

#include <unordered_map>

namespace halcyra {

struct Array_Value {
    using Element = std::pair<const int, Shared<Identifier_Value>>;

    Tracked_Vector<int, "array"> sizes;
    Token_Id element_kind = Token_Id::Empty_Array; ///< until the first element is stored

    /// By their index in row order. An element takes memory only once it is used, however large the sizes are.
    std::unordered_map<int, Shared<Identifier_Value>, std::hash<int>, std::equal_to<>,
                       Tracked_Allocator<Element, "array">>
        elements;

    Array_Value() = default;
    Array_Value(const Array_Value&) = default;
    ~Array_Value();
};

/// Where a value is kept: in an identifier, or in an element of `array`.
struct Value_Place {
    Shared<Identifier_Value> value;
    Shared<Array_Value> array = nullptr;

    /// The kind of value that it holds or must be given.
    Token_Id kind() const { return array ? array->element_kind : value->kind; }
    bool is_assigned() const { return !array || value->kind != Token_Id::Undeclared_Identifier; }
};

/// The place that an identifier stands for together with the subscripts, if any, that follow it in the text.
Value_Place follow_subscripts(Shared<Identifier_Value> identifier);

/// The sizes and the optional initializers after `array`.
Shared<Array_Value> Parse_Array_Declaration();

Shared<Array_Value> Copy_Array(const Array_Value& array);

} // namespace halcyra
