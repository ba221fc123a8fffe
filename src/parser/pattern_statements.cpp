/*
 * Reads the inside of pigment, density, normal and patterned texture blocks into a TPattern.
 * Parse_Pattern and Parse_Texture_Pattern wrap their target in a Pattern_Block and pass it to
 * parse_pattern_block, which reads the pattern keyword, the amount of a normal and then the
 * modifiers, in that order. The context and the two optional pointers decide which keywords are
 * allowed. Some types come with parameter data, which later modifiers look up by its C++ type, so
 * a modifier like mortar works only on a pattern that is already brick.
 */
#include "parser/pattern_statements.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "functions/function.h"
#include "parser/blend_map_statements.h"
#include "parser/expressions.h"
#include "parser/function_statements.h"
#include "parser/image_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "parser/warp_statements.h"
#include "textures/pattern_data.h"

namespace halcyra {
namespace {

/// The block being read. Only in a pigment or density is there a `pigment`, and only in a normal a `tnormal`.
struct Pattern_Block {
    // The same object as `pigment` or `tnormal` when one of these is set, seen through its common
    // base.
    TPattern& pattern;
    Blend_Type context;
    Pigment* pigment = nullptr;
    Tnormal* tnormal = nullptr;
    // Held back until the whole block has been read, and applied by parse_pattern_block.
    std::optional<Colour> quick_colour = {};
};

// Callers often pass a pointer as the condition, so null means that the keyword does not fit. They
// dereference it right after this call and so depend on the error not returning.
void only_in(bool fits, const char* keyword, const char* statement)
{
    if (!fits)
        Keyword_Only_In_Error(keyword, statement);
}

// The pattern keywords

struct Simple_Pattern {
    Token_Id keyword;
    Pattern_Type type;
};

/// Those with neither arguments nor parameters.
constexpr Simple_Pattern SIMPLE_PATTERNS[] = {
    {Token_Id::Average, Pattern_Type::Average}, {Token_Id::Boxed, Pattern_Type::Boxed},
    {Token_Id::Bozo, Pattern_Type::Bozo},       {Token_Id::Bumps, Pattern_Type::Bumps},
    {Token_Id::Checker, Pattern_Type::Checker}, {Token_Id::Cylindrical, Pattern_Type::Cylindrical},
    {Token_Id::Dents, Pattern_Type::Dents},     {Token_Id::Granite, Pattern_Type::Granite},
    {Token_Id::Hexagon, Pattern_Type::Hexagon}, {Token_Id::Leopard, Pattern_Type::Leopard},
    {Token_Id::Marble, Pattern_Type::Marble},   {Token_Id::Onion, Pattern_Type::Onion},
    {Token_Id::Planar, Pattern_Type::Planar},   {Token_Id::Radial, Pattern_Type::Radial},
    {Token_Id::Ripples, Pattern_Type::Ripples}, {Token_Id::Spherical, Pattern_Type::Spherical},
    {Token_Id::Spotted, Pattern_Type::Spotted}, {Token_Id::Waves, Pattern_Type::Waves},
    {Token_Id::Wood, Pattern_Type::Wood},       {Token_Id::Wrinkles, Pattern_Type::Wrinkles},
};

// The types whose items come as a list straight after the keyword; parse_pattern_type reads it,
// and takes_map refuses them a map.
bool is_list_pattern(Pattern_Type type)
{
    return type == Pattern_Type::Checker || type == Pattern_Type::Brick || type == Pattern_Type::Hexagon;
}

bool starts_with_triangle_wave(Pattern_Type type)
{
    using enum Pattern_Type;
    return type == Marble || type == Wood || type == Spiral1 || type == Spiral2;
}

std::int16_t parse_short()
{
    return to_integer<std::int16_t>(Parse_Float());
}

void parse_term_range(Slope_Term& term, const char* warning_if_empty)
{
    const auto [low, high] = Parse_UV_Vector();
    term.low = low;
    // Kept as a lower end and a width: <0.2, 0.7> gives low 0.2 and range 0.5. Equal ends give a
    // range of 0, which is stored along with the warning.
    term.range = high - low;
    if (term.range == 0)
        Scene_Warning(0, warning_if_empty);
}

/// `slope-direction [, altitude-direction [, <low, high>, <low, high>]]`. The directions' lengths are the weights.
Slope_Data Parse_Slope_Ranges()
{
    Slope_Term slope{Parse_Vector()}, altitude;
    // Each part depends on the one before: the ranges can be given only after an altitude
    // direction, and both are then read.
    if (accept(Token_Id::Comma)) {
        altitude.direction = Parse_Vector();
        if (accept(Token_Id::Comma)) {
            parse_term_range(slope, "Zero slope range, ignoring.");
            optional_comma();
            parse_term_range(altitude, "Zero gradient range, ignoring.");
        }
    }

    const double total = length(slope.direction) + length(altitude.direction);
    // Rules out a division by zero in the loop below. One zero length is allowed, and that term is
    // left as it is.
    if (total == 0)
        Fatal_Error("Zero length for both slope and gradient.");
    // Splits each vector into a unit direction and its share of the total. Lengths 3 and 1 make a
    // total of 4 and so weights of 0.75 and 0.25.
    for (Slope_Term* const term : {&slope, &altitude})
        if (const double size = length(term->direction); size != 0) {
            term->weight = static_cast<float>(size / total);
            term->direction /= size;
        }
    return {slope, altitude};
}

Density_File parse_density_file()
{
    expect(Token_Id::Df3);
    return Read_Density_File(Parse_String());
}

Function* parse_pattern_function()
{
    Function* const function = Parse_Function();
    Load_Function(*function);
    return function;
}

/// Sets the type and its parameters. False when no pattern keyword follows.
bool parse_type_and_arguments(TPattern& pattern)
{
    // Sets the type and its data together. The data is an argument, so it has been parsed in full
    // before the pattern changes.
    const auto become = [&](Pattern_Type type, auto... data) { set_pattern_type(pattern, type, data...); };
    const Token_Id keyword = Get_Token().Id;
    switch (keyword) {
        using enum Token_Id;
    case Agate: become(Pattern_Type::Agate, Agate_Data{}); break;
    case Crackle: become(Pattern_Type::Crackle, Crackle_Data{}); break;
    case Density_File: become(Pattern_Type::Density_File, parse_density_file()); break;
    case Facets: become(Pattern_Type::Facets, Facets_Data{}); break;
    case Function: become(Pattern_Type::Function, parse_pattern_function()); break;
    case Gradient: become(Pattern_Type::Gradient, Gradient_Data{Parse_Vector()}); break;
    case Image_Pattern: Parse_Image_Pattern(pattern); break;
    case Mandel: become(Pattern_Type::Mandel, Mandel_Data{parse_short()}); break;
    case Quilted: become(Pattern_Type::Quilted, Quilted_Data{}); break;
    case Slope: become(Pattern_Type::Slope, Parse_Slope_Ranges()); break;
    case Spiral1: become(Pattern_Type::Spiral1, Spiral_Data{parse_short()}); break;
    case Spiral2: become(Pattern_Type::Spiral2, Spiral_Data{parse_short()}); break;
    case Brick:
        // Repeating the keyword on a pattern that is already brick keeps its mortar and size
        // instead of resetting them.
        if (pattern.Type != Pattern_Type::Brick)
            become(Pattern_Type::Brick, Brick_Data{});
        break;
    default:
        // What remains is either a keyword from the table, which needs no data, or no pattern
        // keyword at all, in which case the token is given back.
        const auto simple = std::ranges::find(SIMPLE_PATTERNS, keyword, &Simple_Pattern::keyword);
        if (simple == std::end(SIMPLE_PATTERNS)) {
            Unget_Token();
            return false;
        }
        become(simple->type);
    }
    return true;
}

void parse_pattern_keyword(Pattern_Block& block)
{
    if (starts_colour(peek_token())) {
        // The pointer is set for densities too, so a plain colour is accepted in both.
        only_in(block.pigment, "color", "pigment or density");
        parse_solid_colour(*block.pigment);
    } else if (accept(Token_Id::Image_Map)) {
        // Tests the context and not the pointer, because a density also has the pointer but may
        // not use an image map.
        only_in(block.context == Blend_Type::Pigment, "image_map", "pigment");
        Parse_Image_Map(*block.pigment);
    } else if (accept(Token_Id::Bump_Map)) {
        only_in(block.tnormal, "bump_map", "normal");
        Parse_Bump_Map(*block.tnormal);
    } else {
        // No pattern keyword has to follow; without one the pattern keeps its type and the
        // modifiers are read next.
        parse_pattern_type(block.pattern, block.context);
    }
}

// The modifiers

struct Map_Modifier {
    Token_Id id;
    const char* keyword;
    // The kind of entries in the map. It differs from `context`, the block that allows the
    // keyword, for slope_map, which stands in a normal.
    Blend_Type map;
    Blend_Type context;
    // `statement` completes the error for the wrong block, and `wrong_type` the one for a pattern
    // that takes no such map.
    const char* statement;
    const char* wrong_type;
};

constexpr Map_Modifier MAP_MODIFIERS[] = {
    {Token_Id::Pigment_Map, "pigment_map", Blend_Type::Pigment, Blend_Type::Pigment, "pigment", "this pigment type"},
    {Token_Id::Normal_Map, "normal_map", Blend_Type::Normal, Blend_Type::Normal, "normal", "this normal type"},
    {Token_Id::Slope_Map, "slope_map", Blend_Type::Slope, Blend_Type::Normal, "normal", "this normal type"},
    {Token_Id::Texture_Map, "texture_map", Blend_Type::Texture, Blend_Type::Texture, "texture", "this pattern type"},
    {Token_Id::Density_Map, "density_map", Blend_Type::Density, Blend_Type::Density, "density", "this density type"},
};

bool takes_map(Pattern_Type type, Blend_Type map)
{
    // An average accepts whole pigments, normals, textures or densities, but not bare colours or
    // slopes.
    if (type == Pattern_Type::Average)
        return map != Blend_Type::Colour && map != Blend_Type::Slope;
    return type != Pattern_Type::Plain && type != Pattern_Type::Bitmap && !is_list_pattern(type);
}

bool parse_map_modifier(Pattern_Block& block, Token_Id keyword)
{
    TPattern& pattern = block.pattern;
    // Kept apart from the table because it is allowed wherever there is a pigment pointer,
    // densities included, whereas each table entry fits exactly one context.
    if (keyword == Token_Id::Colour_Map) {
        only_in(block.pigment, "color_map", "pigment");
        if (!takes_map(pattern.Type, Blend_Type::Colour))
            Fatal_Error("Cannot use color_map with this pattern type.");
        pattern.Map = Parse_Colour_Map();
        return true;
    }

    const auto modifier = std::ranges::find(MAP_MODIFIERS, keyword, &Map_Modifier::id);
    if (modifier == std::end(MAP_MODIFIERS))
        return false;
    // Both checks come before the map is read, so a wrong block or pattern type is reported at the
    // keyword.
    only_in(block.context == modifier->context, modifier->keyword, modifier->statement);
    if (!takes_map(pattern.Type, modifier->map))
        Keyword_Not_Here_Error(modifier->keyword, modifier->wrong_type);
    pattern.Map = Parse_Blend_Map(modifier->map, pattern.Type);
    return true;
}

bool parse_wave_modifier(TPattern& pattern, Token_Id keyword)
{
    switch (keyword) {
        using enum Token_Id;
    case Frequency: pattern.Frequency = Parse_Float(); break;
    case Phase: pattern.Phase = Parse_Float(); break;
    case Ramp_Wave: pattern.Wave = Wave_Type::Ramp; break;
    case Sine_Wave: pattern.Wave = Wave_Type::Sine; break;
    case Triangle_Wave: pattern.Wave = Wave_Type::Triangle; break;
    case Scallop_Wave: pattern.Wave = Wave_Type::Scallop; break;
    case Cubic_Wave: pattern.Wave = Wave_Type::Cubic; break;
    case Poly_Wave:
        pattern.Wave = Wave_Type::Poly;
        // The number may be left out, and the exponent then stays as it was.
        pattern.Exponent = Parse_Optional_Float(pattern.Exponent);
        break;
    default: return false;
    }
    return true;
}

/// The parameters that the current token is a modifier of; `complain` when the pattern has none of this kind.
template <class Data>
Data& parameters(const TPattern& pattern, void (*complain)(const char*, const char*), const char* place)
{
    // The complaint quotes the current token, so this has to be called before anything after the
    // keyword is read. The test also covers a pattern without data, and data_of is meant to be
    // reached only when the right kind is there.
    if (!pattern.Data || !std::holds_alternative<Data>(pattern.Data->value))
        complain(token_text(current_token().Id), place);
    return data_of<Data>(pattern);
}

Brick_Data& brick_parameters(const TPattern& pattern)
{
    return parameters<Brick_Data>(pattern, Keyword_Not_Here_Error, "non-brick");
}

Crackle_Data& crackle_parameters(const TPattern& pattern)
{
    return parameters<Crackle_Data>(pattern, Keyword_Only_In_Error, "crackle");
}

Facets_Data& facets_parameters(const TPattern& pattern)
{
    return parameters<Facets_Data>(pattern, Keyword_Only_In_Error, "facets");
}

Quilted_Data& quilt_parameters(const TPattern& pattern)
{
    return parameters<Quilted_Data>(pattern, Keyword_Not_Here_Error, "this normal");
}

/// The modifiers that belong to one type of pattern.
bool parse_parameter(TPattern& pattern, Token_Id keyword)
{
    // Unlike an assignment, these find the field, and so object to the keyword, before they read its value.
    const auto read_float = [](auto& field, double less = 0) { field = Parse_Float() - less; };
    const auto read_vector = [](Vector& field) { field = Parse_Vector(); };
    switch (keyword) {
        using enum Token_Id;
    // The margin is taken off before storing, so the field holds the written value less
    // MORTAR_MARGIN.
    case Mortar: read_float(brick_parameters(pattern).mortar, Brick_Data::MORTAR_MARGIN); break;
    case Brick_Size: read_vector(brick_parameters(pattern).size); break;
    case Control0: read_float(quilt_parameters(pattern).control0); break;
    case Control1: read_float(quilt_parameters(pattern).control1); break;
    case Form: read_vector(crackle_parameters(pattern).form); break;
    case Offset: read_float(crackle_parameters(pattern).offset); break;
    case Solid: crackle_parameters(pattern).solid = true; break;
    case Size: read_float(facets_parameters(pattern).size); break;
    case Coords: read_float(facets_parameters(pattern).coords); break;
    case Agate_Turb:
        read_float(parameters<Agate_Data>(pattern, Keyword_Not_Here_Error, "non-agate").turbulence_scale);
        break;
    case Interpolate: {
        // The type needs its namespace because `using enum` brings in an enumerator that is also
        // called Density_File.
        auto& file = parameters<halcyra::Density_File>(pattern, Keyword_Not_Here_Error, "non-density_file");
        file.interpolation = Voxel_Interpolation{parse_integer()};
        break;
    }
    case Metric: {
        // Facets and crackle each have a metric in their own data, so the type decides which of
        // the two fields is set.
        const bool is_facets = pattern.Type == Pattern_Type::Facets;
        only_in(is_facets || pattern.Type == Pattern_Type::Crackle, "metric", "facets or crackle");
        double& metric = is_facets ? facets_parameters(pattern).metric : crackle_parameters(pattern).metric;
        // Read as a vector of which only x counts: <2, 0, 0> sets the metric to 2.
        metric = Parse_Vector().x;
        break;
    }
    default: return false;
    }
    return true;
}

void parse_modifiers(Pattern_Block& block)
{
    TPattern& pattern = block.pattern;
    for (;;) {
        // Transformations are not single keywords to switch on, so any that follow are applied
        // first in each round.
        while (const auto item = parse_transform_item())
            Transform_TPat(pattern, item->transform);
        switch (const Token_Id keyword = Get_Token().Id) {
            using enum Token_Id;
        case Turbulence:
        case Octaves:
        case Omega:
        case Lambda: parse_turbulence_item(Get_Pattern_Turbulence(pattern)); break;
        case Warp: pattern.Warps.push_back(Parse_Warp()); break;
        case Bump_Size:
            only_in(block.tnormal, "bump_size", "normal");
            block.tnormal->Amount = Parse_Float();
            break;
        case Quick_Colour:
            only_in(block.context == Blend_Type::Pigment, "quick_color", "pigment");
            block.quick_colour = Parse_Colour();
            break;
        // Ends the modifiers: whatever follows the image pattern is left for the caller.
        case Image_Pattern: Parse_Image_Pattern(pattern); return;
        default:
            // The keyword is already consumed, so each helper gets it as an argument and returns
            // false without reading further when it is not its own. If all three decline, the
            // token is given back and the block ends.
            if (!parse_map_modifier(block, keyword) && !parse_wave_modifier(pattern, keyword)
                && !parse_parameter(pattern, keyword)) {
                Unget_Token();
                return;
            }
        }
    }
}

// The block is passed by value, but its reference and pointers lead to the caller's pattern, which
// is changed in place.
void parse_pattern_block(Pattern_Block block)
{
    const Nesting_Guard guard;
    TPattern& pattern = block.pattern;
    reopen_pattern(pattern);
    parse_pattern_keyword(block);
    if (block.tnormal) {
        optional_comma();
        // When no number follows, the amount stays as it was, for instance the one of a normal
        // that this block starts from.
        block.tnormal->Amount = Parse_Optional_Float(block.tnormal->Amount);
    }
    parse_modifiers(block);

    // Tested only after the modifiers, which may supply the map. A map of colours or slopes does
    // not satisfy it, since an average cannot use one.
    if (pattern.Type == Pattern_Type::Average && !(pattern.Map && takes_map(pattern.Type, pattern.Map->Type)))
        Fatal_Error("Average must have map.");
    if (block.quick_colour && options.quality_flags.has(QUALITY_QUICK_COLOURS)) {
        // The pattern stays for now: a block that starts from this one may still have modifiers for it.
        pattern.Flags.set(QUICK_COLOUR_FLAG);
        // The pointer is set here because quick_colour is filled only in a pigment context. Coming
        // after the modifiers, this overrides any solid colour that the block gave.
        block.pigment->Solid_Colour = *block.quick_colour;
    }
}

} // namespace

void Parse_Pattern(Pigment& pigment, Blend_Type context)
{
    // Pattern and pigment are the same object. The context separates a pigment from a density,
    // which both arrive through this function.
    parse_pattern_block({.pattern = pigment, .context = context, .pigment = &pigment});
}

void Parse_Pattern(Tnormal& tnormal)
{
    parse_pattern_block({.pattern = tnormal, .context = Blend_Type::Normal, .tnormal = &tnormal});
}

void Parse_Texture_Pattern(TPattern& pattern)
{
    // With neither pointer set, colours, color_map, bump_map and bump_size are refused in a
    // texture.
    parse_pattern_block({.pattern = pattern, .context = Blend_Type::Texture});
    // For checker, brick and hexagon, parse_pattern_type has already stored the list as the map,
    // so they need no texture_map keyword.
    if (pattern.Type != Pattern_Type::Plain && !pattern.Map)
        Fatal_Error("Patterned texture must have texture_map.");
}

void parse_pattern_type(TPattern& pattern, Blend_Type items)
{
    // Without a pattern keyword nothing changes, neither the wave nor the frequency nor the map.
    if (!parse_type_and_arguments(pattern))
        return;
    // Other types leave the wave alone, so one set earlier remains. A wave keyword among the
    // modifiers is read later and takes precedence.
    if (starts_with_triangle_wave(pattern.Type))
        pattern.Wave = Wave_Type::Triangle;
    // Called for its effect on the pattern; the result is not used.
    if (pattern.Type == Pattern_Type::Agate)
        Get_Pattern_Turbulence(pattern);
    // This replaces any earlier frequency, but a frequency modifier after the keyword can still
    // set another.
    if (is_list_pattern(pattern.Type) || pattern.Type == Pattern_Type::Quilted)
        pattern.Frequency = 0;
    // `items` tells what the list holds, such as colours for an old texture or the kind of block
    // that is being read.
    if (is_list_pattern(pattern.Type))
        pattern.Map = Parse_Blend_List(items, pattern.Type);
}

void reopen_pattern(TPattern& pattern)
{
    // A block may start from a pattern that has been finished already. Clearing the flags keeps
    // the results of that earlier work from being taken as valid for the changed pattern.
    pattern.Flags.clear(POST_DONE_FLAG);
    pattern.Flags.clear(MISSING_FLAG);
}

void parse_solid_colour(Pigment& pigment)
{
    // The type becomes Plain before the colour is read, replacing whatever pattern the pigment
    // had.
    set_pattern_type(pigment, Pattern_Type::Plain);
    pigment.Solid_Colour = Parse_Colour();
}

} // namespace halcyra
