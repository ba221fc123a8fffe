/*
 * Reads the properties of a finish, as a block in braces or one item at a time. Parse_Finish first
 * copies a declared finish, if one is named, then calls parse_finish_item until a token is none of
 * its keywords; that token goes back to the tokenizer. Values are stored as they are read, so a
 * later item overrides an earlier one. For ior, caustics and refraction a warning call follows the
 * store.
 */
#include "parser/finish_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/media_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

// Gives the reciprocal, so 0.05 becomes 20. Zero has none: it yields 0 and a warning instead of a
// division by zero.
double parse_roughness()
{
    if (const double roughness = Parse_Float(); roughness != 0)
        return 1 / roughness;
    Scene_Warning(0, "Zero roughness used.");
    return 0;
}

Reflection_Type parse_reflection_type()
{
    // Truncation comes before the test, so 1.9 counts as 1 and gives Fresnel.
    const int type = parse_integer();
    if (type != 0 && type != 1)
        Fatal_Error("Illegal reflection_type.\n");
    return type == 0 ? Reflection_Type::Falloff : Reflection_Type::Fresnel;
}

// A bare keyword means 1. Peeking leaves the next token for the following item when it cannot
// start a float.
double parse_metallic_amount()
{
    return starts_float(peek_token()) ? Parse_Float() : 1;
}

// The amount is required and comes first; thickness and turbulence may follow in either order.
void parse_iridescence(Finish& finish)
{
    expect_open_brace();
    finish.Irid = Parse_Float();
    for (;;)
        if (accept(Token_Id::Thickness))
            finish.Irid_Film_Thickness = Parse_Float();
        else if (accept(Token_Id::Turbulence))
            finish.Irid_Turb = Parse_Vector().x;
        else
            break;
    expect_close_brace();
}

} // namespace

void Parse_Finish(Finish& finish)
{
    expect_open_brace();
    // The assignment replaces the whole finish, so it has to precede the items. It copies, which
    // leaves the declared finish unchanged by them.
    if (accept(Token_Id::Finish_Identifier))
        finish = *identifier_value<Owned<Finish>>();
    while (parse_finish_item(finish)) {
    }
    expect_close_brace();
}

bool parse_finish_item(Finish& finish)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Ambient: finish.Ambient = rgb_of(Parse_Colour()); break;
    case Diffuse: finish.Diffuse = Parse_Float(); break;
    case Brilliance: finish.Brilliance = Parse_Float(); break;
    case Crand: finish.Crand = Parse_Float(); break;
    case Specular: finish.Specular = Parse_Float(); break;
    case Roughness: finish.Roughness = parse_roughness(); break;
    case Phong: finish.Phong = Parse_Float(); break;
    case Phong_Size: finish.Phong_Size = Parse_Float(); break;
    case Metallic: finish.Metallic = parse_metallic_amount(); break;
    case Irid: parse_iridescence(finish); break;
    case Reflection:
        // This also resets the falloff to 1, so a reflection_falloff has to be written after it to
        // count.
        set_plain_reflection(finish, rgb_of(Parse_Colour()));
        // Qualified because `using enum Token_Id` brings in a token of the same name.
        finish.Reflection_Type = halcyra::Reflection_Type::Falloff;
        break;
    case Reflection_Max: finish.Reflection_Max = rgb_of(Parse_Colour()); break;
    case Reflection_Min: finish.Reflection_Min = rgb_of(Parse_Colour()); break;
    case Reflection_Falloff: finish.Reflection_Falloff = Parse_Float(); break;
    case Reflection_Exponent: finish.Reflection_Exponent = 1 / Parse_Float(); break;
    case Reflection_Blur: finish.Reflection_Blur = Parse_Float(); break;
    case Reflection_Samples: finish.Reflection_Samples = parse_integer(); break;
    case Reflection_Type: finish.Reflection_Type = parse_reflection_type(); break;
    case Reflect_Metallic: finish.Reflect_Metallic = parse_metallic_amount(); break;
    case Ior:
        finish.IOR = Parse_Float();
        Warn_Interior_Keyword("Index of refraction value");
        break;
    case Caustics:
        finish.Caustics = Parse_Float();
        Warn_Interior_Keyword("Caustics value");
        break;
    case Refraction:
        finish.Refraction = Parse_Float();
        Warn_Refraction_Keyword();
        break;
    default: Unget_Token(); return false;
    }
    return true;
}

void set_plain_reflection(Finish& finish, const Colour& amount)
{
    finish.Reflection_Max = finish.Reflection_Min = amount;
    finish.Reflection_Falloff = 1;
}

} // namespace halcyra
