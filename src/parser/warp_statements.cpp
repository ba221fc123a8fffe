/*
 * Reads the block after `warp` into the warp type that its first word names. A reader takes the
 * values its type requires, then any optional items, and gives back the first token that is not
 * its own. That token must then be the closing brace, so an unknown item is reported there. Values
 * are normalised, clamped or corrected while they are read, so the finished warp needs no second
 * pass here.
 */
#include "parser/warp_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

constexpr int MAX_OCTAVES = 10;

Turbulence_Warp parse_turbulence_warp()
{
    Turbulence_Warp warp{.Turbulence = Parse_Vector()};
    // Each successful accept makes the keyword the current token, which is where
    // parse_turbulence_item looks for it. The items may come in any order, and a repeated one
    // replaces the earlier value.
    while (accept(Token_Id::Octaves) || accept(Token_Id::Lambda) || accept(Token_Id::Omega))
        parse_turbulence_item(warp);
    return warp;
}

Vector parse_flip()
{
    Vector flip = Parse_Vector();
    // Turns the vector into a factor for each axis: `<0, 2, 0>` gives 1, -1, 1. The size and sign
    // of a component do not matter.
    for (const Axis axis : AXES)
        flip[axis] = flip[axis] != 0 ? -1 : 1;
    return flip;
}

Repeat_Warp parse_repeat_warp()
{
    const Vector period = Parse_Vector();
    const auto repeats = [&](Axis axis) { return period[axis] != 0; };
    // Exactly one component may differ from zero, and it gives both axis and width: `<0, 3, 0>`
    // repeats along Y with width 3.
    if (std::ranges::count_if(AXES, repeats) > 1)
        Fatal_Error("Can only repeat along 1 axis.");
    const auto axis = std::ranges::find_if(AXES, repeats);
    if (axis == AXES.end())
        Fatal_Error("No axis specified in repeat.");

    Repeat_Warp warp{.Axis = *axis, .Width = static_cast<float>(period[*axis])};
    for (;;)
        switch (Get_Token().Id) {
            using enum Token_Id;
        case Offset: warp.Offset = Parse_Vector(); break;
        case Flip: warp.Flip = parse_flip(); break;
        default: Unget_Token(); return warp;
        }
}

/// Makes each block large enough for its hole, wherever that strays.
void check_black_hole_repeat(Black_Hole_Warp& hole)
{
    for (const Axis axis : AXES) {
        double& repeat = hole.Repeat[axis];
        if (repeat <= 0)
            continue;
        // Moves the centre up so that the hole does not reach below 0, the lower side of its
        // block. With centre 0.5, radius 1, uncertainty 0.25 and repeat 2, the centre becomes 1
        // and the block needs 1 + 1 + 0.25, so repeat grows to 2.25.
        hole.Center[axis] = std::max(hole.Center[axis], hole.Radius);
        if (const double needed = hole.Center[axis] + hole.Radius + hole.Uncertainty[axis]; needed > repeat) {
            repeat = needed;
            Warning_Message(0, "Black Hole repeat vector %c too small ; increased to %g\n", 'X' + axis, repeat);
        }
        // Tested after the enlargement, so a small repeat that the hole has already widened is
        // kept. Zero turns repetition off for this axis alone.
        if (repeat < Black_Hole_Warp::LEAST_REPEAT) {
            Warning_Message(0, "Black Hole repeat vector %c is less than %f ; ignored\n", 'X' + axis,
                            Black_Hole_Warp::LEAST_REPEAT);
            repeat = 0;
        }
    }
}

Black_Hole_Warp parse_black_hole_warp()
{
    Black_Hole_Warp hole{.Center = Parse_Vector()};
    optional_comma();
    // Has to be known before the items are read, because check_black_hole_repeat uses it.
    hole.Radius = Parse_Float();
    for (;;)
        switch (Get_Token().Id) {
            using enum Token_Id;
        case Falloff: hole.Power = Parse_Float(); break;
        case Strength: hole.Strength = Parse_Float(); break;
        case Inverse: hole.Inverted = true; break;
        case Type: hole.Type = parse_integer(); break;
        case Turbulence:
            hole.Uncertainty = Parse_Vector();
            // Turbulence and repeat may come in either order, so both run the check, and the later
            // one sees both vectors.
            check_black_hole_repeat(hole);
            break;
        case Repeat:
            hole.Repeat = Parse_Vector();
            hole.Repeats = true;
            check_black_hole_repeat(hole);
            break;
        default: Unget_Token(); return hole;
        }
}

// Returns false with the token given back, so the caller can try it against its own keywords or
// end its list.
bool parse_mapping_item(Mapping_Warp& warp)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Orientation: warp.Orientation = normalised(Parse_Vector()); return true;
    case Dist_Exp: warp.Distance_Exponent = Parse_Float(); return true;
    default: Unget_Token(); return false;
    }
}

Mapping_Warp parse_mapping_warp()
{
    Mapping_Warp warp;
    while (parse_mapping_item(warp)) {
    }
    return warp;
}

Toroidal_Warp parse_toroidal_warp()
{
    Toroidal_Warp warp;
    for (;;)
        if (accept(Token_Id::Major_Radius))
            warp.Major_Radius = Parse_Float();
        else if (!parse_mapping_item(warp))
            return warp;
}

Planar_Warp parse_planar_warp()
{
    // Both values may be left out together, but an orientation must be followed by a distance
    // exponent.
    const auto orientation = Parse_Optional_Vector();
    if (!orientation)
        return {};
    optional_comma();
    return {normalised(*orientation), Parse_Float()};
}

Warp parse_warp_body()
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Turbulence: return parse_turbulence_warp();
    case Repeat: return parse_repeat_warp();
    case Black_Hole: return parse_black_hole_warp();
    case Cylindrical: return Cylindrical_Warp{parse_mapping_warp()};
    case Spherical: return Spherical_Warp{parse_mapping_warp()};
    case Toroidal: return parse_toroidal_warp();
    case Planar: return parse_planar_warp();
    case Reset_Children: return Reset_Children_Warp{};
    default: Expected_Text_Error("warp type");
    }
}

} // namespace

Warp Parse_Warp()
{
    expect_open_brace();
    const Warp warp = parse_warp_body();
    expect_close_brace();
    return warp;
}

// Any keyword but the three named counts as `turbulence`, so the caller must have checked the
// current token first.
void parse_turbulence_item(Turbulence_Warp& turbulence)
{
    switch (current_token().Id) {
        using enum Token_Id;
    // Kept within 1 to MAX_OCTAVES without a message: 0 becomes 1, and 25 becomes 10.
    case Octaves: turbulence.Octaves = std::clamp(parse_integer(), 1, MAX_OCTAVES); break;
    case Omega: turbulence.Omega = Parse_Float(); break;
    case Lambda: turbulence.Lambda = Parse_Float(); break;
    default: turbulence.Turbulence = Parse_Vector();
    }
}

} // namespace halcyra
