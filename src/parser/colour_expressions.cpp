/*
 * Reads a colour as a run of items that change one value of five channels in turn. A keyword item
 * sets the channels it names, while an identifier or expression replaces the whole value. An
 * identifier followed by `filter 0.5` thus keeps its other channels, but in the reverse order the
 * filter is lost.
 */
#include "parser/expressions.h"

#include "core/text.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

enum Channel { RED, GREEN, BLUE, FILTER, TRANSMIT };

/// The expression after `rgb` or one of its kin sets the channels that the keyword names, and more if it is wider,
/// which is suspicious. A narrower one is widened as in any expression.
void parse_channels(Expression_Value& colour, Token_Id keyword, int width)
{
    const Expression_Value value = Parse_Conditional(width);
    if (value.width > width)
        Scene_Warning(0, formatted("Suspicious expression after %s.", token_text(keyword)).c_str());
    // A wider value is copied in full: five numbers after `rgb` also set filter and transmit.
    std::copy_n(value.components.begin(), value.width, colour.components.begin());
}

void parse_keyword_item(Expression_Value& colour, Token_Id keyword)
{
    auto& channels = colour.components;
    switch (keyword) {
        using enum Token_Id;
    case Red: channels[RED] = Parse_Float(); break;
    case Green: channels[GREEN] = Parse_Float(); break;
    case Blue: channels[BLUE] = Parse_Float(); break;
    case Alpha: Scene_Warning(1.55, "Keyword ALPHA discontinued. Use FILTER instead."); [[fallthrough]];
    case Filter: channels[FILTER] = Parse_Float(); break;
    case Transmit: channels[TRANSMIT] = Parse_Float(); break;
    case Rgb: parse_channels(colour, keyword, 3); break;
    case Rgbf: parse_channels(colour, keyword, 4); break;
    case Rgbt:
        parse_channels(colour, keyword, 4);
        // The fourth number was read into FILTER and now moves on: rgbt <1, 0, 0, 0.5> ends with
        // filter 0 and transmit 0.5.
        channels[TRANSMIT] = std::exchange(channels[FILTER], 0);
        break;
    default: parse_channels(colour, keyword, 5);
    }
}

} // namespace

bool starts_colour(Token_Id id)
{
    return id == Token_Id::Colour || id == Token_Id::Colour_Keyword || id == Token_Id::Colour_Identifier;
}

Colour Parse_Colour()
{
    Expression_Value colour{.width = Expression_Value::MAX_WIDTH};
    accept(Token_Id::Colour);
    for (;;) {
        const Token_Id id = peek_token();
        // Red, rgb and the like share the id Colour_Keyword; Get_Unfolded_Token tells which word
        // it is.
        if (id == Token_Id::Colour_Keyword)
            parse_keyword_item(colour, Get_Unfolded_Token());
        else if (id == Token_Id::Colour_Identifier || starts_expression(id))
            colour = Parse_Conditional(Expression_Value::MAX_WIDTH);
        else
            return colour.colour();
    }
}

} // namespace halcyra
