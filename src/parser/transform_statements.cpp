/*
 * Turns the words that move things into transforms, singly or combined from a block. A token that
 * starts no item is given back, which is how a run of items ends. An item keeps its keyword and
 * vector beside the finished transform, because an object is moved by the operation that was
 * named.
 */
#include "parser/transform_statements.h"

#include "core/numbers.h"
#include "geometry/object.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {

std::optional<Transform_Item> parse_transform_item()
{
    const Token_Id keyword = Get_Token().Id;
    const auto by_vector = [&](const Vector& vector, auto& make_transform) {
        return Transform_Item{keyword, vector, make_transform(vector)};
    };
    switch (keyword) {
    case Token_Id::Translate: return by_vector(Parse_Vector(), Set_Translation_Transform);
    case Token_Id::Rotate: return by_vector(Parse_Vector(), Set_Rotation_Transform);
    case Token_Id::Scale: return by_vector(Parse_Scale_Vector(), Set_Scaling_Transform);
    case Token_Id::Matrix: return Transform_Item{keyword, {}, Set_Matrix_Transform(Parse_Matrix())};
    case Token_Id::Transform:
        expect(Token_Id::Transform_Identifier);
        return Transform_Item{keyword, {}, identifier_value<Transform>()};
    default: Unget_Token(); return std::nullopt;
    }
}

void move_object(Object& object, const Transform_Item& item)
{
    switch (item.keyword) {
    case Token_Id::Translate: return Translate_Object(object, item.vector, item.transform);
    case Token_Id::Rotate: return Rotate_Object(object, item.vector, item.transform);
    case Token_Id::Scale: return Scale_Object(object, item.vector, item.transform);
    // A matrix or a declared transform has no vector to pass on, so these go by the transform
    // alone.
    default: return Transform_Object(object, item.transform);
    }
}

Matrix Parse_Matrix()
{
    Matrix matrix = IDENTITY_MATRIX;
    expect(Token_Id::Left_Angle);
    // Each row takes three floats; the fourth column is not read and keeps its identity values.
    for (auto& row : matrix)
        for (const Axis column : AXES) {
            row[column] = Parse_Float();
            optional_comma();
        }
    expect(Token_Id::Right_Angle);

    // Only the three axis rows count, not the translation in the last row. If X, Y and Z all have
    // 0 in column Y, element [Y][Y] becomes 1.
    for (const Axis column : AXES)
        if (std::ranges::all_of(AXES, [&](Axis row) { return std::abs(matrix[row][column]) < EPSILON; })) {
            Scene_Warning(0, "Illegal matrix column: Scale by 0.0. Changed to 1.0.");
            matrix[column][column] = 1;
        }
    return matrix;
}

Transform Parse_Transform_Block()
{
    Transform transform;
    expect_open_brace();
    for (;;) {
        // Tested first, since parse_transform_item would give a bare identifier back and so end
        // the loop.
        if (accept(Token_Id::Transform_Identifier))
            Combine_Transforms(transform, identifier_value<Transform>());
        else if (const auto item = parse_transform_item())
            Combine_Transforms(transform, item->transform);
        else
            break;
    }
    expect_close_brace();
    return transform;
}

} // namespace halcyra
