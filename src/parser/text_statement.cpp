#include "parser/text_statement.h"

#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "shapes/text_layout.h"

namespace halcyra {
namespace {

/// Keeps the rays of a camera that looks straight on from running exactly along the strokes.
constexpr Vector SLIGHT_TURN = uniform_vector(0.001);

} // namespace

Owned<Object> Parse_Text()
{
    expect_open_brace();
    expect(Token_Id::Ttf);
    if (auto copy = parse_misplaced_identifier())
        return copy;

    const std::string font_name = Parse_String();
    optional_comma();
    const std::string characters = Parse_String();
    optional_comma();
    const double thickness = Parse_Float();
    optional_comma();
    const Vector offset = Parse_Vector();

    Owned<Object> text = Compute_TrueType_Text(font_name, characters, thickness, offset);
    Rotate_Object(*text, SLIGHT_TURN, Set_Rotation_Transform(SLIGHT_TURN));
    Parse_Object_Modifiers(*text);
    return text;
}

} // namespace halcyra
