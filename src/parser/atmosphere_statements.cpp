/*
 * Parses the bodies of the fog, rainbow and sky_sphere statements. Each starts from defaults or a
 * copied identifier, takes items in any order until a token that is none, and leaves that token
 * for the closing brace. Only then is the whole checked, since a later item may still change an
 * earlier one. Fog and rainbow also have their vectors made unit length at the end.
 */
#include "parser/atmosphere_statements.h"

#include "core/messages.h"
#include "parser/blend_map_statements.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "parser/warp_statements.h"

namespace halcyra {
namespace {

/// Takes the '{', and starts from a copy of the identifier that follows it, or else from the defaults.
template <class Record>
Record open_statement(Token_Id identifier)
{
    expect_open_brace();
    return accept(identifier) ? identifier_value<Record>() : Record{};
}

/// All that a motion can change of a fog is its up vector.
bool parse_fog_motion(Fog& fog)
{
    if (accept(Token_Id::Scale)) { // a factor of 0 is allowed here
        fog.up = fog.up * Parse_Vector();
        return true;
    }
    // A translation is consumed with a warning and still counts as an item, so parsing goes on
    // after it.
    const auto item = parse_transform_item();
    if (item && item->keyword == Token_Id::Translate)
        Scene_Warning(0, "A fog's up vector can't be translated.");
    else if (item)
        fog.up = transform_direction(fog.up, item->transform);
    return item.has_value();
}

/// A colour, or a distance without its keyword.
bool parse_bare_fog_value(Fog& fog)
{
    const Token_Id next = peek_token();
    if (starts_colour(next))
        fog.colour = Parse_Colour();
    else if (starts_float(next)) {
        Scene_Warning(1.5, "Should use distance keyword.");
        fog.distance = Parse_Float();
    } else
        return false;
    return true;
}

bool parse_fog_item(Fog& fog)
{
    // True means that an item was taken. The token is put back before the last two attempts, as
    // they look at it afresh, and it stays there for expect_close_brace when both fail.
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Distance: fog.distance = Parse_Float(); return true;
    case Fog_Type:
        // The qualification is needed because using enum makes Fog_Type a token here. An unknown
        // number is kept after the warning.
        fog.type = static_cast<halcyra::Fog_Type>(parse_integer());
        if (fog.type != halcyra::Fog_Type::Constant && fog.type != halcyra::Fog_Type::Ground)
            Scene_Warning(0, "Unknown fog type.");
        return true;
    case Fog_Offset: fog.offset = Parse_Float(); return true;
    case Fog_Alt: fog.altitude = Parse_Float(); return true;
    case Turb_Depth: fog.turbulence_depth = Parse_Float(); return true;
    case Up: fog.up = Parse_Vector(); return true;
    case Turbulence:
    case Octaves:
    case Omega:
    // The first of these four keywords creates the turbulence if there is none, and later ones
    // change the same record.
    case Lambda: parse_turbulence_item(fog.turbulence ? *fog.turbulence : fog.turbulence.emplace()); return true;
    default: Unget_Token(); return parse_bare_fog_value(fog) || parse_fog_motion(fog);
    }
}

/// The whole angle of an arc in degrees, as radians to either side of its top.
double parse_half_arc(const char* kind)
{
    const double degrees = Parse_Float();
    if (!Closed_Range{0, 360}.contains(degrees))
        Fatal_Error("Illegal %s angle in rainbow (Use value from 0 to 360 degrees).\n", kind);
    return radians(degrees / 2);
}

void parse_rainbow_items(Rainbow& rainbow)
{
    bool falloff_given = false;
    for (;;)
        switch (Get_Token().Id) {
            using enum Token_Id;
        case Direction: rainbow.direction = Parse_Vector(); break;
        case Up: rainbow.up = Parse_Vector(); break;
        case Distance: rainbow.distance = Parse_Float(); break;
        case Jitter: rainbow.jitter = Parse_Float(); break;
        case Angle: rainbow.angle = Parse_Float(); break;
        case Width: rainbow.width = Parse_Float(); break;
        case Arc_Angle:
            rainbow.arc_angle = parse_half_arc("arc");
            // Until this statement gives a falloff angle, it follows the arc angle, replacing even
            // one that came with a copied identifier. The flag lets the two keywords stand in
            // either order.
            if (!falloff_given)
                rainbow.falloff_angle = rainbow.arc_angle;
            break;
        case Falloff_Angle:
            rainbow.falloff_angle = parse_half_arc("falloff");
            falloff_given = true;
            break;
        case Colour_Map:
            rainbow.pigment = tracked_new<halcyra::Pigment>("pigment", gradient_pigment(Parse_Colour_Map()));
            break;
        // This return ends the loop as well; the breaks above leave only the switch.
        default: Unget_Token(); return;
        }
}

/// Makes direction, up and right three perpendicular unit vectors.
void orient_rainbow(Rainbow& rainbow)
{
    if (length_squared(rainbow.direction) < EPSILON)
        Fatal_Error("Rainbow's direction vector is zero.\n");
    if (length_squared(rainbow.up) < EPSILON)
        Fatal_Error("Rainbow's up vector is zero.\n");
    rainbow.direction = normalised(rainbow.direction);
    const Vector up = normalised(rainbow.up);
    // Parallel or opposite vectors have no single perpendicular to serve as right. Both are unit
    // length by now, so their dot product would be 1 or -1.
    if (1 - std::abs(dot(up, rainbow.direction)) < EPSILON)
        Fatal_Error("Rainbow's up and direction vector are co-linear.\n");
    rainbow.right = normalised(cross(up, rainbow.direction));
    // Direction stays and up is bent to fit: for direction (0, 0, 1) and up (0, 1, 1), right is
    // (1, 0, 0) and up becomes (0, 1, 0).
    rainbow.up = normalised(cross(rainbow.direction, rainbow.right));
}

} // namespace

Fog Parse_Fog()
{
    auto fog = open_statement<Fog>(Token_Id::Fog_Identifier);
    while (parse_fog_item(fog)) {
    }
    expect_close_brace();

    fog.up = normalised(fog.up);
    // A zero vector, as a scale by 0 can leave, has no direction; it is caught here by a result
    // that is not finite.
    if (!is_finite(fog.up))
        Fatal_Error("Fog's up vector is zero.\n");
    return fog;
}

Rainbow Parse_Rainbow()
{
    auto rainbow = open_statement<Rainbow>(Token_Id::Rainbow_Identifier);
    parse_rainbow_items(rainbow);
    expect_close_brace();

    if (rainbow.falloff_angle > rainbow.arc_angle)
        Fatal_Error("Arc angle is smaller than falloff angle in rainbow.\n");
    orient_rainbow(rainbow);
    return rainbow;
}

Sky_Sphere Parse_Sky_Sphere()
{
    auto sky = open_statement<Sky_Sphere>(Token_Id::Sky_Sphere_Identifier);
    for (;;) {
        if (accept(Token_Id::Pigment))
            parse_pigment_block(*sky.pigments.emplace_back(tracked_new<Pigment>("pigment")));
        else if (const auto item = parse_transform_item())
            Combine_Transforms(sky.transform, item->transform);
        else
            break;
    }
    expect_close_brace();

    // Pigments copied from an identifier count too, so a sky_sphere that only transforms such a
    // copy is accepted.
    if (sky.pigments.empty())
        Fatal_Error("Empty sky_sphere statement.");
    return sky;
}

} // namespace halcyra
