/*
 * Parses array declarations and subscripts, and copies and frees arrays. All dimensions fold into
 * one row-order index, the key of the element map, which Parse_Array_Initializers and
 * follow_subscripts must work out alike. parse_sizes limits the product of the sizes to what an
 * int holds, and the index arithmetic relies on that.
 */
#include "parser/arrays.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/declarations.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"

namespace halcyra {
namespace {

constexpr std::size_t MAX_DIMENSIONS = 5;
constexpr double MAX_ELEMENTS = std::numeric_limits<int>::max();

/// Added to a size or a subscript, so that one a rounding error below a whole number counts as that number.
constexpr double SUBSCRIPT_TOLERANCE = 1e-8;

// A new index first puts a null entry in the map, which is given a value at once, because the
// destructor and Copy_Array dereference each element. Merely looking at an unused element
// therefore creates it.
Value_Place element_of(const Shared<Array_Value>& array, int index)
{
    Shared<Identifier_Value>& element = array->elements[index];
    if (!element)
        element = share_value({});
    return {element, array};
}

int parse_subscript(int size)
{
    expect(Token_Id::Left_Bracket);
    const double subscript = Parse_Float();
    expect(Token_Id::Right_Bracket);
    if (subscript < 0)
        Fatal_Error("Negative subscript");
    // Written as a negation so that NaN fails too. With size 3, a subscript of 2.999999995 counts
    // as 3 and is out of range.
    if (!(subscript + SUBSCRIPT_TOLERANCE < size))
        Fatal_Error("Array subscript out of range");
    return to_integer(subscript + SUBSCRIPT_TOLERANCE);
}

void parse_sizes(Array_Value& array)
{
    for (double count = 1; accept(Token_Id::Left_Bracket); expect(Token_Id::Right_Bracket)) {
        if (array.sizes.size() == MAX_DIMENSIONS)
            Fatal_Error("Too many array dimensions");
        const double size = std::trunc(Parse_Float() + SUBSCRIPT_TOLERANCE);
        if (!(size >= 1))
            Fatal_Error("Array size must be at least 1.");
        count *= size;
        // Counted in double, where the product can pass the int limit without overflow:
        // [50000][50000] gives 2.5e9 and is refused. As no size is below 1, this also keeps each
        // size within int for to_integer.
        if (count > MAX_ELEMENTS)
            Fatal_Error("Array has too many elements.");
        array.sizes.push_back(to_integer(size));
    }
    if (array.sizes.empty())
        Expected_Token_Error(Token_Id::Left_Bracket);
}

/// The list in braces for one dimension. `row` is the index that the subscripts of the earlier dimensions add up to.
void Parse_Array_Initializers(const Shared<Array_Value>& array, std::size_t dimension, int row)
{
    expect_open_brace();
    const int size = array->sizes[dimension];
    for (int i = 0; i < size; ++i) {
        if (dimension + 1 < array->sizes.size()) {
            // With sizes 2 and 3, element [1][2] gets row 1 and then the index 1 * 3 + 2 = 5.
            Parse_Array_Initializers(array, dimension + 1, row * size + i);
            continue;
        }
        auto value = Parse_Declared_Value();
        if (!value)
            Fatal_Error("Insufficent number of initializers");
        store_value(element_of(array, row * size + i), std::move(*value));
        optional_comma();
    }
    expect_close_brace();
    optional_comma();
}

} // namespace

// Assigning to elements of elements can nest arrays to any depth, so the inner ones are freed without recursion.
Array_Value::~Array_Value()
{
    Tracked_Vector<Shared<Array_Value>, "array"> orphans;
    const auto take_inner_arrays = [&](Array_Value& array) {
        for (const auto& [index, element] : array.elements)
            if (auto* const inner = std::any_cast<Shared<Array_Value>>(&element->record); inner && element.users() == 1)
                orphans.push_back(std::move(*inner));
        array.elements.clear();
    };
    take_inner_arrays(*this);
    while (!orphans.empty()) {
        // Taken off the list first, as take_inner_arrays appends to it. An orphan emptied here has
        // no elements left when its own destructor runs at the end of the pass, so that goes no
        // deeper.
        const Shared<Array_Value> orphan = std::move(orphans.back());
        orphans.pop_back();
        if (orphan.users() == 1)
            take_inner_arrays(*orphan);
    }
}

Value_Place follow_subscripts(Shared<Identifier_Value> identifier)
{
    const Nesting_Guard guard;
    Value_Place place{std::move(identifier)};
    // Goes round again when an element is itself an array and more subscripts follow. Without a
    // bracket, the place is the array as a whole.
    while (place.value->kind == Token_Id::Array_Identifier && next_character_is('[')) {
        const auto array = std::any_cast<Shared<Array_Value>>(place.value->record);
        int index = 0;
        for (const int size : array->sizes)
            index = index * size + parse_subscript(size);
        place = element_of(array, index);
    }
    return place;
}

Shared<Array_Value> Parse_Array_Declaration()
{
    const Macro_Calls calls(false);
    auto array = tracked_share<Array_Value>("array");
    parse_sizes(*array);
    if (peek_token() == Token_Id::Left_Brace)
        Parse_Array_Initializers(array, 0, 0);
    return array;
}

Shared<Array_Value> Copy_Array(const Array_Value& array)
{
    const Nesting_Guard guard;
    auto copy = tracked_share<Array_Value>("array", array);
    // The copied map still shares its elements with the source, so each is replaced by a copy of
    // its own; otherwise a change to one array would show in the other.
    for (auto& [index, element] : copy->elements)
        element = share_value(Copy_Identifier_Value(*element));
    return copy;
}

} // namespace halcyra
