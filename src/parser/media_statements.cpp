/*
 * Reads interiors, the media inside them and the densities inside those, one level of braces for
 * each. Every level starts from a declared identifier or from a fresh record and then applies
 * items in the order written. An item function returns false after putting back a token it does
 * not know, which leaves the closing brace to its caller. Values that sampling depends on are
 * checked as they are read.
 */
#include "parser/media_statements.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/expressions.h"
#include "parser/light_statements.h"
#include "parser/pattern_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"

namespace halcyra {
namespace {

/// From the scene's `caustics` to the exponent that shadow rays use.
constexpr double CAUSTICS_SCALE = 45;

/// Sampling keeps a record for each interval of a ray.
constexpr int MOST_INTERVALS = 1000000;

bool parse_interior_item(Interior& interior)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Ior: interior.IOR = Parse_Float(); return true;
    // A scene value of 0.5 is stored as 45 * 0.5 = 22.5.
    case Caustics: interior.Caustics = CAUSTICS_SCALE * Parse_Float(); return true;
    case Fade_Distance: interior.Fade_Distance = Parse_Float(); return true;
    case Fade_Power: interior.Fade_Power = Parse_Float(); return true;
    // The value is still stored, and the warning tells the user where such settings belong.
    case Refraction:
        interior.Refraction = Parse_Float();
        Warn_Refraction_Keyword();
        return true;
    case Media: interior.Media_List.push_back(Parse_Media()); return true;
    default: Unget_Token(); return false;
    }
}

void parse_samples(Media& medium)
{
    // The minimum is checked before the maximum is read, and the maximum may equal it. Together
    // the tests ensure 1 <= minimum <= maximum.
    medium.samples_min = parse_integer();
    if (medium.samples_min < 1)
        Fatal_Error("At least one sample per interval is needed in media.\n");
    optional_comma();
    medium.samples_max = parse_integer();
    if (medium.samples_max < medium.samples_min)
        Fatal_Error("Maximum number of samples per interval smaller than minimum number.\n");
}

void parse_scattering(Media& medium)
{
    expect_open_brace();
    medium.scattering_type = static_cast<Scattering_Type>(parse_integer());
    // An unknown type only gives a warning, and the number is kept as written.
    if (medium.scattering_type < Scattering_Type::Isotropic
        || medium.scattering_type > Scattering_Type::Henyey_Greenstein)
        Scene_Warning(0, "Unknown atmospheric scattering type.");
    optional_comma();
    medium.scattering = Parse_Colour();

    for (;;) {
        if (accept(Token_Id::Eccentricity)) {
            // Eccentricity has a meaning only in the Henyey-Greenstein function. The type is read
            // first in the block, so it is already known here.
            if (medium.scattering_type != Scattering_Type::Henyey_Greenstein)
                Fatal_Error("Eccentricity cannot be used with this scattering type.");
            medium.eccentricity = Parse_Float();
        } else if (accept(Token_Id::Extinction))
            medium.extinction = Parse_Float();
        else
            break;
    }
    expect_close_brace();
}

// Index and negation are stored separately, and both are needed to tell a group from its opposite.
void parse_media_light_group(Media& medium)
{
    const Light_Group_Reference group = parse_light_group_name();
    medium.light_group = group.index;
    medium.light_group_negated = group.negated;
}

bool parse_media_item(Media& medium)
{
    // Transformations are tried first, by a parser that leaves other tokens for the switch. One
    // acts on the medium as it is now, so a density written after it is not transformed.
    if (const auto item = parse_transform_item()) {
        Transform_Media(medium, item->transform);
        return true;
    }
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Intervals:
        medium.intervals = parse_integer();
        if (medium.intervals < 1)
            Fatal_Error("At least one interval is needed in media.\n");
        // The upper limit bounds the memory that sampling needs for its records.
        if (medium.intervals > MOST_INTERVALS)
            Fatal_Error("Too many intervals in media (at most %d).\n", MOST_INTERVALS);
        return true;
    case Samples: parse_samples(medium); return true;
    case Confidence:
        medium.confidence = Parse_Float();
        // The range is open, so exactly 0 and exactly 1 are refused.
        if (!Open_Range{0, 1}.contains(medium.confidence))
            Fatal_Error("Illegal confidence value in media.\n");
        return true;
    case Variance: medium.variance = Parse_Float(); return true;
    case Ratio: medium.ratio = Parse_Float(); return true;
    case Absorption: medium.absorption = Parse_Colour(); return true;
    case Emission: medium.emission = Parse_Colour(); return true;
    case Scattering: parse_scattering(medium); return true;
    case Density:
        // The braces are read here because `Parse_Media_Density` reads only what stands between
        // them. Densities accumulate, so a medium can have several.
        expect_open_brace();
        medium.density.push_back(Parse_Media_Density());
        expect_close_brace();
        return true;
    case Light_Group: parse_media_light_group(medium); return true;
    default: Unget_Token(); return false;
    }
}

} // namespace

// The argument is both input and output. An interior that is already there is extended, a null one
// is created, and an identifier replaces either with a copy, so that the items below do not alter
// the declared interior.
void Parse_Interior(Shared<Interior>& interior)
{
    expect_open_brace();
    if (accept(Token_Id::Interior_Identifier))
        interior = Copy_Interior(identifier_value<Shared<Interior>>());
    if (!interior)
        interior = Create_Interior();

    // The items append, but the list begins with the medium that was written last.
    std::ranges::reverse(interior->Media_List);
    while (parse_interior_item(*interior)) {
    }
    std::ranges::reverse(interior->Media_List);
    expect_close_brace();
}

Media Parse_Media()
{
    expect_open_brace();
    // The medium is a local value, so items change this copy and not the declared medium.
    Media medium = accept(Token_Id::Media_Identifier) ? identifier_value<Media>() : Media{};
    while (parse_media_item(medium)) {
    }
    expect_close_brace();
    return medium;
}

Owned<Pigment> Parse_Media_Density()
{
    // Densities can nest through their patterns. The guard lives until the function returns and so
    // covers everything read inside.
    const Nesting_Guard guard;
    auto density =
        accept(Token_Id::Density_Identifier) ? identifier_value<Owned<Pigment>>() : tracked_new<Pigment>("pigment");
    // The blend type tells the shared pattern parser to read the entries of any map as densities.
    Parse_Pattern(*density, Blend_Type::Density);
    return density;
}

// The text passed in is the start of a sentence that the second message finishes, so it has to end
// with a space or a line break.
void Warn_Interior_Keyword(const char* what)
{
    Scene_Warning(0, what);
    Warning_Message(0, "should be specified in 'interior{...}' statement.\n");
    Print_Compat_Note(false);
}

void Warn_Refraction_Keyword()
{
    Warn_Interior_Keyword("Refraction value unnecessary to turn on refraction.\n"
                          "To attenuate, the fade_power and fade_distance keywords ");
}

} // namespace halcyra
