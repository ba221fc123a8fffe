/*
 * Reads a texture block in which pigment, normal and finish keywords may stand without their own
 * statements. Parse_Old_Texture starts from a copy of a declared or default texture, or from tiles
 * or a material map, and takes item after item, trying the regular texture items first. What they
 * leave goes to parse_old_item, where home_of decides which part of the first layer a keyword
 * changes and which statement the warning names. Only a plain texture takes these loose keywords;
 * any other is returned once the regular items run out.
 */
#include "parser/old_texture_statements.h"

#include "core/options.h"
#include "core/scene_settings.h"
#include "parser/blend_map_statements.h"
#include "parser/expressions.h"
#include "parser/image_statements.h"
#include "parser/pattern_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/warp_statements.h"

namespace halcyra {
namespace {

/// The language version that brought the pigment, normal and finish statements.
constexpr double BLOCKS_VERSION = 1.5;

/// The statement in which a keyword of the old syntax belongs.
std::optional<Token_Id> home_of(Token_Id keyword)
{
    // clang-format off
    switch (keyword) {
        using enum Token_Id;
    case Agate: case Bozo: case Checker: case Colour_Map: case Gradient: case Granite: case Hexagon: case Image_Map:
    case Leopard: case Mandel: case Marble: case Onion: case Quick_Colour: case Spotted: case Wood:
        return Pigment;
    case Bump_Map: case Bumps: case Dents: case Frequency: case Phase: case Ripples: case Waves: case Wrinkles:
        return Normal;
    case Ambient: case Brilliance: case Crand: case Diffuse: case Metallic: case Phong: case Phong_Size:
    case Reflection: case Roughness: case Specular:
        return Finish;
    case Ior: case Refraction:
        return Interior;
    default:
        // Tokens that begin a colour are recognised by starts_colour instead of being listed
        // above; they count as pigment.
        return starts_colour(keyword) ? std::optional(Pigment) : std::nullopt;
    }
    // clang-format on
}

void parse_old_colour_map(Pigment& pigment)
{
    using enum Pattern_Type;
    if (const Pattern_Type type = pigment.Type; type == Plain || type == Bitmap || type == Checker || type == Hexagon)
        Scene_Warning(BLOCKS_VERSION, "Cannot use color map with this pigment type.");
    // The map is stored even after the warning, which does not stop the parse.
    pigment.Map = Parse_Colour_Map();
}

void parse_pigment_keyword(Pigment& pigment)
{
    reopen_pattern(pigment);
    if (starts_colour(peek_token())) {
        parse_solid_colour(pigment);
    } else if (accept(Token_Id::Quick_Colour)) {
        // Read before the quality test, because the colour has to be consumed even when it is not
        // used.
        const Colour quick = Parse_Colour();
        if (options.quality_flags.has(QUALITY_QUICK_COLOURS))
            pigment.Solid_Colour = quick;
    } else if (accept(Token_Id::Image_Map)) {
        Parse_Image_Map(pigment);
    } else if (accept(Token_Id::Colour_Map)) {
        parse_old_colour_map(pigment);
    } else {
        // Here marble and wood bring no triangle wave.
        const Wave_Type wave = pigment.Wave;
        parse_pattern_type(pigment, Blend_Type::Colour);
        pigment.Wave = wave;
    }
}

double parse_wave_value(const Tnormal& tnormal, const char* warning_if_no_waves)
{
    // Only the warning depends on the type; the number is read and then stored by the caller for
    // every normal.
    if (tnormal.Type != Pattern_Type::Waves && tnormal.Type != Pattern_Type::Ripples)
        Scene_Warning(BLOCKS_VERSION, warning_if_no_waves);
    return Parse_Float();
}

void parse_normal_keyword(Tnormal& tnormal)
{
    if (accept(Token_Id::Bump_Map)) {
        Parse_Bump_Map(tnormal);
    } else if (accept(Token_Id::Frequency)) {
        tnormal.Frequency = parse_wave_value(tnormal, "Cannot use frequency with this normal.");
    } else if (accept(Token_Id::Phase)) {
        tnormal.Phase = parse_wave_value(tnormal, "Cannot use phase with this normal.");
    } else {
        parse_pattern_type(tnormal, Blend_Type::Normal);
        // The amount is required here, whereas parse_pattern_block lets it be left out.
        tnormal.Amount = Parse_Float();
    }
}

Colour parse_grey()
{
    // One number fills all three channels: 0.3 becomes 0.3, 0.3, 0.3.
    const double level = Parse_Float();
    return make_colour(level, level, level);
}

// Ambient and reflection take a single grey level here, and metallic takes no number. All the rest
// goes to parse_finish_item, including ior and refraction, although home_of assigns those to the
// interior.
void parse_finish_keyword(Finish& finish)
{
    if (accept(Token_Id::Ambient))
        finish.Ambient = parse_grey();
    else if (accept(Token_Id::Reflection))
        set_plain_reflection(finish, parse_grey());
    else if (accept(Token_Id::Metallic))
        finish.Metallic = 1;
    else
        parse_finish_item(finish);
}

bool parse_old_item(Texture_Layer& layer)
{
    using enum Token_Id;
    const Token_Id next = peek_token();
    if (const auto home = home_of(next)) {
        // Whatever token the colour begins with, the warning names it as Colour.
        Warn_Misplaced_Keyword(starts_colour(next) ? Colour : next, *home);
        if (home == Pigment)
            parse_pigment_keyword(layer.Pigment);
        else if (home == Normal)
            parse_normal_keyword(ensure_normal(layer.Tnormal));
        else
            parse_finish_keyword(layer.Finish);
    } else if (accept(Turbulence) || accept(Octaves) || accept(Omega) || accept(Lambda)) {
        // These four change the turbulence of the pigment, and no warning about their place is
        // given here.
        parse_turbulence_item(Get_Pattern_Turbulence(layer.Pigment));
    } else if (starts_float(next)) {
        // A number with no keyword before it is taken as the crand of the finish.
        layer.Finish.Crand = Parse_Float();
        Scene_Warning(BLOCKS_VERSION, "Should use crand keyword in finish statement.");
    } else {
        return false;
    }
    return true;
}

Shared<Texture> parse_opening()
{
    if (Shared<Texture> texture = parse_tiles_or_material_map())
        return texture;
    // Copying keeps the items read later from changing the declared texture or Default_Texture.
    return Copy_Textures(accept(Token_Id::Texture_Identifier) ? identifier_value<Shared<Texture>>() : Default_Texture);
}

} // namespace

Shared<Texture> Parse_Old_Texture()
{
    Shared<Texture> texture = parse_opening();
    // Takes one identifier after another until none follows. The plain test comes first because
    // the front layer is used only when it holds.
    while (texture->is_plain() && parse_bare_identifier(texture->Layers.front())) {
    }
    for (;;) {
        if (parse_texture_item(*texture))
            continue;
        // Returning here also skips the check for a missing pigment type at the end, which looks
        // at the first layer.
        if (!texture->is_plain())
            return texture;
        if (accept(Token_Id::Texture_Identifier)) {
            Scene_Warning(0, "Texture identifier overwriting previous values.");
            // Drops everything read so far in the block. The new texture may not be plain, which
            // the next round tests before it touches the layers.
            texture = Copy_Textures(identifier_value<Shared<Texture>>());
        } else if (!parse_old_item(texture->Layers.front())) {
            break;
        }
    }

    // A pigment still without a type is an error only outside a default and from language version
    // 1.5 on; at 1.4, for example, the texture is returned as it is.
    const bool untyped = texture->Layers.front().Pigment.Type == Pattern_Type::None;
    if (untyped && Outside_Default && language_version() >= BLOCKS_VERSION)
        Expected_Token_Error(Token_Id::Pigment_Identifier);
    return texture;
}

} // namespace halcyra
