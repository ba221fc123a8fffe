/*
 * Reads a light source: position and colour first, then any number of items, and last the steps
 * that depend on all of them. The items write directly into the light, and some are accepted only
 * after the keyword that gives the light a beam. Objects attached to the light go through the
 * general object parser. Cone angles and the aim are worked out at the end, when no later item can
 * change them.
 */
#include "parser/light_statements.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "render/light_source.h"

namespace halcyra {
namespace {

/// The shadow test keeps a colour for each cell of an area light.
constexpr int MOST_AREA_CELLS = 1 << 22;

/// The keyword just read belongs to a light that has a beam.
void require_beam(const Light_Source& light)
{
    // Tests the kind as it stands now, so `spotlight` or `cylinder` has to be written before the
    // items that need it.
    if (light.Light_Kind != Light_Type::Spotlight && light.Light_Kind != Light_Type::Cylinder)
        Keyword_Not_Here_Error(token_text(current_token().Id), "standard light source");
}

double parse_beam_value(const Light_Source& light)
{
    require_beam(light);
    return Parse_Float();
}

void parse_area_light(Light_Source& light)
{
    light.Area_Light = true;
    light.Area_Axis1 = Parse_Vector();
    optional_comma();
    light.Area_Axis2 = Parse_Vector();
    optional_comma();
    light.Area_Size1 = parse_integer();
    optional_comma();
    light.Area_Size2 = parse_integer();
    // Checked before the division below, which would otherwise divide by zero.
    if (light.Area_Size1 < 1 || light.Area_Size2 < 1)
        Fatal_Error("Area light sizes must be at least 1.");
    // Dividing avoids the overflow that multiplying two large sizes could cause. The limit is
    // 4194304 cells: 2048 by 2048 passes, and 2049 by 2048 does not.
    if (light.Area_Size1 > MOST_AREA_CELLS / light.Area_Size2)
        Fatal_Error("Area light can not have more than %d samples.", MOST_AREA_CELLS);
}

/// The '{' and the object of a `looks_like` or a `projected_through`.
Owned<Object> parse_attached_object(Light_Source& light)
{
    expect_open_brace();
    light.Type.clear(PATCH_OBJECT);
    // The closing brace is still unread here. Both callers leave it to `Parse_Object_Modifiers`.
    return parse_required_object();
}

/// The modifiers act on an object that already stands at the light.
void parse_looks_like(Light_Source& light)
{
    if (!light.Children.empty())
        Fatal_Error("Only one looks_like allowed per light_source.");
    Owned<Object> shape = parse_attached_object(light);
    // Uses the centre as it is at this point, including any transformation written earlier in the
    // light.
    Translate_Object(*shape, light.Center, Set_Translation_Transform(light.Center));
    Parse_Object_Modifiers(*shape);

    // The shape surrounds or touches the light, so it would block that light if it cast shadows.
    shape->Flags.set(NO_SHADOW_FLAG);
    shape->No_Shadow_Group = ALL_GROUP;
    // The light takes over these two bits from its shape, whether they are set or clear, so that
    // it is classed as the visible shape is.
    for (const Object_Type bit : {PATCH_OBJECT, TEXTURED_OBJECT})
        light.Type.set(bit, shape->Type.has(bit));
    // The shape is moved away here, so everything that reads it has to come before. A non-empty
    // child list is also what refuses a second `looks_like`.
    light.Children.push_back(std::move(shape));
}

void parse_projected_through(Light_Source& light)
{
    if (light.Projected_Through)
        Fatal_Error("Only one projected through allowed per light_source.");
    light.Projected_Through = parse_attached_object(light);
    Parse_Object_Modifiers(*light.Projected_Through);
}

// Loops until a token is neither a light item nor a transformation. The three kinds overwrite one
// another, so the last one written counts.
void parse_light_items(Light_Source& light)
{
    for (;;)
        switch (Get_Token().Id) {
            using enum Token_Id;
        case Spotlight: light.Light_Kind = Light_Type::Spotlight; break;
        case Shadowless: light.Light_Kind = Light_Type::Shadowless; break;
        case Cylinder: light.Light_Kind = Light_Type::Cylinder; break;
        case Parallel: light.Parallel = true; break;
        case Point_At:
            // A parallel light needs a direction although it has no beam, so `parallel` also
            // permits `point_at` if it is written first.
            if (!light.Parallel)
                require_beam(light);
            light.Point_At = Parse_Vector();
            break;
        case Tightness: light.Tightness = parse_beam_value(light); break;
        case Radius: light.Radius = parse_beam_value(light); break;
        case Falloff: light.Falloff = parse_beam_value(light); break;
        case Area_Light: parse_area_light(light); break;
        case Adaptive: light.Adaptive = parse_integer(); break;
        case Jitter: light.Area_Jitter = true; break;
        case Track: // accepted, but without effect
            break;
        case Fade_Distance: light.Fade_Distance = Parse_Float(); break;
        case Fade_Power: light.Fade_Power = Parse_Float(); break;
        case Media_Attenuation: light.Media_Attenuation = parse_switch(); break;
        case Media_Interaction: light.Media_Interaction = parse_switch(); break;
        case Groups: Assign_Light_Groups(light, Parse_String()); break;
        case Looks_Like: parse_looks_like(light); break;
        case Projected_Through: parse_projected_through(light); break;
        default:
            // Transformations have their own parser, which reads the keyword itself. Each acts at
            // once, on the light as built so far, so the order in the scene matters.
            Unget_Token();
            const auto item = parse_transform_item();
            if (!item)
                return;
            move_object(light, *item);
        }
}

} // namespace

Owned<Object> Parse_Light_Source()
{
    // A non-null result is a finished light made from an identifier, and the rest of the statement
    // must not be read again.
    if (auto copy = parse_statement_opening())
        return copy;

    auto light = Create_Light_Source();
    light->Center = Parse_Vector();
    optional_comma();
    light->Light_Colour = Parse_Colour();
    parse_light_items(*light);
    expect_close_brace();

    // Angles become cosines once the kind is final: a radius of 60 degrees is stored as 0.5. A
    // wider angle has a smaller cosine. A cylinder keeps its values as written, since they are not
    // angles.
    if (light->Light_Kind == Light_Type::Spotlight) {
        light->Radius = std::cos(radians(light->Radius));
        light->Falloff = std::cos(radians(light->Falloff));
    }
    // Centre and target may both change while the items are read, so the direction is taken only
    // now.
    Aim_Light_Source(*light, light->Point_At - light->Center);
    return light;
}

// The result carries an index and a negation flag, and a caller must keep both.
Light_Group_Reference parse_light_group_name()
{
    const Light_Group_Reference group = Find_Light_Group(Parse_String());
    if (group.index == NONE_GROUP)
        Scene_Warning(3.0, "Light_Group of none is a special case, changed to All.\n");
    return group;
}

} // namespace halcyra
