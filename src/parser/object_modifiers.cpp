// The items that may end any object statement.
#include "core/messages.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "geometry/csg.h"
#include "geometry/quadric.h"
#include "parser/expressions.h"
#include "parser/height_field_statement.h"
#include "parser/light_statements.h"
#include "parser/media_statements.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "render/light_groups.h"

#include <iterator>

namespace halcyra {
namespace {

// Reads objects until none follows, then the transforms that apply to all of them together.
// Transforms inside an object's own braces have been applied by then, and objects from earlier
// blocks are not touched. An empty block is an error.
Object_List Parse_Bound_Clip_List()
{
    Object_List objects;
    while (auto object = Parse_Object()) {
        // parse_modifier marks an object as textured as soon as it reads a texture, pigment,
        // normal or finish, so any of these in a bounding or clipping object ends up here.
        if (object->Type.has(PATCH_OBJECT) || object->Type.has(TEXTURED_OBJECT))
            Fatal_Error("Illegal texture or patch in clip or bound.");
        objects.push_back(std::move(object));
    }
    while (const auto item = parse_transform_item())
        for (const auto& object : objects)
            move_object(*object, *item);
    if (objects.empty())
        Expected_Text_Error("object");
    return objects;
}

/// `bounded_by` and `clipped_by` are mirror images: each block holds objects, or the other's keyword to use its list.
struct List_Block {
    Object_List Object::*list;
    Object_List Object::*other_list;
    Token_Id other_keyword;
    const char* name;
    const char* other_name;
};

// The two constants differ only in which list is filled and which is borrowed, so parse_list_block
// can serve both keywords.
constexpr List_Block BOUND_BLOCK{&Object::Bound, &Object::Clip, Token_Id::Clipped_By, "bounds", "clips"};
constexpr List_Block CLIP_BLOCK{&Object::Clip, &Object::Bound, Token_Id::Bounded_By, "clips", "bounds"};

/// True when the block brought objects of its own. They go in front of those of earlier blocks.
bool parse_list_block(Object& object, const List_Block& block)
{
    Object_List& list = object.*block.list;
    expect_open_brace();
    // Once the lists are linked, neither may change, or the flag would claim that they are equal
    // when they are not.
    if (object.Flags.has(BOUND_IS_CLIP_FLAG))
        Fatal_Error("Cannot add %s after linking bounds and clips.", block.name);

    const bool links = accept(block.other_keyword);
    if (links) {
        if (!list.empty())
            Fatal_Error("Cannot link %s with previous %s.", block.other_name, block.name);
        list = object.*block.other_list;
        // Linking to an empty list leaves the flag clear, so later blocks are still accepted.
        object.Flags.set(BOUND_IS_CLIP_FLAG, !list.empty());
    } else {
        Object_List added = Parse_Bound_Clip_List();
        // The order within a block is kept: a block with A and B followed by one with C gives C,
        // A, B.
        list.insert(list.begin(), std::move_iterator(added.begin()), std::move_iterator(added.end()));
    }
    expect_close_brace();
    return !links;
}

void parse_clipped_by(Object& object)
{
    // A quadric's box is worked out anew when a block brings clips of its own. This happens before
    // the final shrinking in Parse_Object_Modifiers, which starts from the new box.
    if (parse_list_block(object, CLIP_BLOCK) && object.Methods == &Quadric_Methods)
        Compute_Quadric_BBox(static_cast<Quadric&>(object));
}

/// Takes the box that the members of a bound or clip list have in common, if it is smaller than the object's own.
void shrink_bbox_to(const Object_List& list, Object& object)
{
    if (list.empty())
        return;
    // Members that do not hold their inside within their box say nothing about the common part and
    // are passed over. If none qualifies, the extent stays EVERYWHERE.
    Extent common = EVERYWHERE;
    for (const auto& member : list)
        if (bbox_holds_inside(*member))
            common.narrow_to(member->BBox.extent());

    // Members that do not overlap leave an upper corner below the lower one. With x ranges 0 to 1
    // and 3 to 4, lower is 3 and upper is 1; raising upper to 3 makes the width zero instead of
    // negative.
    const BBox candidate = make_bbox({common.lower, component_max(common.lower, common.upper)});
    if (candidate.volume() < object.BBox.volume())
        object.BBox = candidate;
}

/// The earliest versions of the language had an object's colour for quick renderings stand on its own.
void parse_quick_colour(Object& object)
{
    // The colour is read in either case, so that the parser gets past it even when it is ignored.
    const Colour colour = Parse_Colour();
    if (language_version() < 1.5 && object.Texture && object.Texture->is_plain()
        && options.quality_flags.has(QUALITY_QUICK_COLOURS)) {
        // The texture may be shared with a declaration or another object, which must not take on
        // this colour.
        Unshare_Textures(object.Texture);
        object.Texture->Layers.front().Pigment.Solid_Colour = colour;
    } else {
        Scene_Warning(0, "Quick color belongs in texture. Color ignored.");
    }
}

void parse_object_material(Object& object)
{
    Material material;
    // The texture and interior are moved out and back rather than copied, so that parsing a
    // material adds no further holder to either.
    material.Texture = std::move(object.Texture);
    material.Interior = std::move(object.Interior);
    Parse_Material(material);
    object.Texture = std::move(material.Texture);
    object.Interior = std::move(material.Interior);
}

/// The index of a group that the object names. Once a name was negated, the flag stays set.
std::uint8_t take_group(const Light_Group_Reference& group, Object& object, Object_Flag negation)
{
    if (group.negated)
        object.Flags.set(negation);
    return group.index;
}

void parse_no_shadow(Object& object)
{
    object.Flags.set(NO_SHADOW_FLAG);
    // Without names the flag applies to ALL_GROUP. Each name that follows replaces the group, so
    // after two names the second counts.
    object.No_Shadow_Group = ALL_GROUP;
    while (peek_token() == Token_Id::String_Literal)
        object.No_Shadow_Group = take_group(Find_Light_Group(Parse_String()), object, NO_SHADOW_GROUP_INVERTED_FLAG);
}

void parse_light_group(Object& object)
{
    object.Light_Group = take_group(parse_light_group_name(), object, LIGHT_GROUP_INVERTED_FLAG);
}

/// Reaches every leaf of a CSG object, except below a child that was given `hollow` itself.
void pass_down_hollow(Object& object, bool hollow)
{
    if (!is_csg(object))
        return;
    for (const auto& child : static_cast<CSG&>(object).Children) {
        // Children were read before the modifiers of their parent, so their own choice, `hollow
        // off` included, is already marked. Skipping a marked CSG child leaves everything below it
        // alone too.
        if (child->Flags.has(HOLLOW_SET_FLAG))
            continue;
        if (is_csg(*child))
            pass_down_hollow(*child, hollow);
        else
            child->Flags.set(HOLLOW_FLAG, hollow);
    }
}

void parse_hollow(Object& object)
{
    const bool hollow = parse_switch();
    object.Flags.set(HOLLOW_FLAG, hollow);
    object.Flags.set(HOLLOW_SET_FLAG);
    pass_down_hollow(object, hollow);
}

void invert(Object& object)
{
    if (object.Type.has(PATCH_OBJECT))
        Scene_Warning(0, "Cannot invert a patch object.");
    Invert_Object(object);
}

void start_uv_mapping(Object& object)
{
    // Makes the order of modifiers matter: `uv_mapping` before a texture passes, after it is an
    // error.
    if (object.Texture)
        Fatal_Error("uv_mapping must be specified before texture.");
    object.Flags.set(UV_FLAG);
}

/// The keyword just read is only for kinds that have `permission`.
void require_kind(const Object& object, Object_Type permission)
{
    // The message takes its keyword from the current token, so this must be called before a switch
    // or any other argument is read.
    if (!object.Type.has(permission))
        Keyword_Not_Here_Error(token_text(current_token().Id), "this object");
}

/// Reads one modifier; false, with the token given back, when none follows.
bool parse_modifier(Object& object)
{
    if (const auto item = parse_transform_item()) {
        move_object(object, *item);
        // The UV transform collects every transform in the order read, alongside the move of the
        // object itself.
        Combine_Transforms(object.UV_Trans, item->transform);
        return true;
    }
    if (starts_colour(peek_token())) {
        parse_quick_colour(object);
        return true;
    }

    switch (Get_Token().Id) {
        using enum Token_Id;
    case Bounded_By: parse_list_block(object, BOUND_BLOCK); break;
    case Clipped_By: parse_clipped_by(object); break;
    case Texture:
        object.Type.set(TEXTURED_OBJECT);
        layer_textures(object.Texture, parse_object_texture_block());
        break;
    case Pigment:
    case Normal:
    case Finish:
        // The keyword is given back because parse_texture_shortcut reads it again to learn which
        // part of the texture follows.
        Unget_Token();
        object.Type.set(TEXTURED_OBJECT);
        parse_texture_shortcut(object.Texture);
        break;
    case Interior: Parse_Interior(object.Interior); break;
    case Material: parse_object_material(object); break;
    case Inverse: invert(object); break;
    case No_Shadow: parse_no_shadow(object); break;
    case Light_Group: parse_light_group(object); break;
    case Hollow: parse_hollow(object); break;
    case Double_Illuminate: object.Flags.set(DOUBLE_ILLUMINATE_FLAG); break;
    case UV_Mapping: start_uv_mapping(object); break;
    case Sturm:
        require_kind(object, STURM_OK_OBJECT);
        object.Flags.set(STURM_FLAG, parse_switch());
        break;
    case Hierarchy:
        require_kind(object, HIERARCHY_OK_OBJECT);
        object.Flags.set(HIERARCHY_FLAG, parse_switch());
        break;
    case Smooth:
        require_kind(object, SMOOTH_OK_OBJECT);
        // Unlike `sturm` and `hierarchy`, this keyword takes no switch, and it turns on double
        // illumination as well.
        object.Flags.set(SMOOTHED_FLAG);
        object.Flags.set(DOUBLE_ILLUMINATE_FLAG);
        break;
    case Water_Level:
        require_kind(object, WATER_LEVEL_OK_OBJECT);
        parse_water_level(object);
        break;
    case Light_Source: Fatal_Error("Light source must be defined using new syntax.");
    // The token that ends the modifiers is normally the closing brace, which
    // Parse_Object_Modifiers expects to read itself.
    default: Unget_Token(); return false;
    }
    return true;
}

} // namespace

void Parse_Object_Modifiers(Object& object)
{
    while (parse_modifier(object)) {
    }
    // The box is shrunk only after the last modifier, when both lists are complete and every
    // transform has been applied. Each list offers its own box, and the smallest by volume wins;
    // the boxes are not intersected with each other.
    shrink_bbox_to(object.Bound, object);
    shrink_bbox_to(object.Clip, object);
    // The opening brace was read by the caller. A token that is no modifier ends the loop and is
    // reported here.
    expect_close_brace();
}

} // namespace halcyra
