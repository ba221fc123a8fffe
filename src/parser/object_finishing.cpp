#include "parser/object_finishing.h"

#include "core/options.h"
#include "core/run_state.h"
#include "geometry/csg.h"
#include "geometry/multitextured.h"
#include "geometry/poly.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "render/frame.h"
#include "render/light_source.h"
#include "shapes/glyph.h"
#include "textures/interior.h"

#include <algorithm>
#include <ranges>

namespace halcyra {
namespace {

constexpr double GREATEST_FINITE_VOLUME = 2e10;

bool is_infinite(const Object& object)
{
    return !(object.BBox.volume() <= GREATEST_FINITE_VOLUME);
}

void post_process_children(Object& object)
{
    for (const auto& child : static_cast<Compound&>(object).Children)
        Post_Process_Object(*child, &object);
}

void inherit(Object& object, const Object& parent)
{
    if (!object.Texture) {
        object.Texture = parent.Texture;
        object.Flags.set(UV_FLAG, parent.Flags.has(UV_FLAG));
    }
    if (!object.Interior)
        object.Interior = parent.Interior;
    if (parent.Flags.has(NO_SHADOW_FLAG))
        object.Flags.set(NO_SHADOW_FLAG);
}

/// `as_declared` tells that the object's own texture is still shared with its declaration, which must not change.
/// A declared plain colour that the last object of the frame wears already, finished, is worn as that object's: the
/// look-alike that the sharing of recent textures would give it, without a copy made and freed first.
void finish_texture(Object& object, bool as_declared)
{
    if (as_declared) {
        if (!frame.objects.empty() && frame.objects.back()->Texture
            && are_same_colour_and_finish(*object.Texture, *frame.objects.back()->Texture)) {
            object.Texture = frame.objects.back()->Texture;
            return;
        }
        object.Texture = Copy_Textures(object.Texture);
    }
    if (!object.Texture && !object.Type.has(TEXTURED_OBJECT) && !object.Type.has(LIGHT_SOURCE_OBJECT))
        object.Texture = Copy_Textures(Default_Texture);
    if (object.Texture)
        Post_Textures(*object.Texture);
}

void finish_light_source(Light_Source& light)
{
    frame.light_sources.push_back(&light);
    if (!light.Projected_Through)
        return;
    if (std::exchange(light.Projected_Through->Interior, nullptr))
        Scene_Warning(4.0, "Projected through objects can not have interior, interior removed.\n");
    if (std::exchange(light.Projected_Through->Texture, nullptr))
        Scene_Warning(4.0, "Projected through objects can not have texture, texture removed.\n");
}

/// Older scenes describe refraction in the finish.
void take_over_refraction(Interior& interior, const Finish& finish)
{
    if (finish.IOR >= 0)
        interior.IOR = finish.IOR;
    if (finish.Caustics >= 0)
        interior.Caustics = finish.Caustics;
    interior.Refraction = finish.Refraction;
}

void finish_interior(Object& object)
{
    if (!object.Interior)
        object.Interior = Create_Interior();
    Interior& interior = *object.Interior;
    interior.Hollow = object.Flags.has(HOLLOW_FLAG);
    if (object.Texture && object.Texture->is_plain())
        take_over_refraction(interior, object.Texture->Layers.front().Finish);
    if (interior.IOR == 0)
        interior.IOR = static_cast<float>(frame.atmosphere_ior);
}

std::span<const Shared<Texture>> part_textures(const Object& object)
{
    if (!object.Flags.has(MULTITEXTURE_FLAG))
        return {};
    return static_cast<const Multitextured&>(object).part_textures();
}

/// An object whose parts all have their own textures needs none itself.
bool is_opaque(const Object& object)
{
    const auto parts = part_textures(object);
    return (object.Texture ? Test_Opacity(*object.Texture) : !parts.empty())
        && std::ranges::all_of(parts, [](const auto& texture) { return Test_Opacity(*texture); });
}

/// Only these kinds are slower to test than a bounding object, and have no good box of their own.
bool gains_from_bounds(const Object& object)
{
    return is_csg(object) || object.Methods == &Poly_Methods || object.Methods == &Glyph_Methods;
}

/// A union's children do better in the bounding tree one by one. Warns about bounds that stand in the way.
bool should_split(const Object& object)
{
    if (object.Methods != &CSG_Union_Methods || !object.Clip.empty() || !run_state.bounding)
        return false;
    if (object.Bound.empty())
        return true;
    const Object_List& children = static_cast<const CSG&>(object).Children;
    if (std::ranges::any_of(children, [](const auto& child) { return is_infinite(*child); }))
        return false;
    Scene_Warning(0, options.Split_Unions ? "Bounded CSG union split." : "CSG union unnecessarily bounded.");
    return options.Split_Unions;
}

/// Nothing changes an object once it is in the frame, so those that look alike need only one texture between them.
void share_recent_texture(Object& object)
{
    constexpr int RECENT_OBJECTS = 8;
    // Only a texture of one plain colour can look like another; the last object's very own is taken over as it is.
    if (!object.Texture || !Is_Uniform_Texture(*object.Texture)
        || (!frame.objects.empty() && frame.objects.back()->Texture == object.Texture))
        return;
    for (const auto& other : frame.objects | std::views::reverse | std::views::take(RECENT_OBJECTS))
        if (other->Texture && are_same_colour_and_finish(*object.Texture, *other->Texture)) {
            object.Texture = other->Texture;
            return;
        }
}

} // namespace

void Post_Process_Object(Object& object, const Object* parent)
{
    if (object.Type.has(LIGHTS_ONLY_OBJECT)) {
        // Its children inherit the texture and finish it, so it must be a copy of its own.
        Unshare_Textures(object.Texture);
        post_process_children(object);
        return;
    }

    const bool texture_as_declared = object.Texture.users() > 1;
    Propagate_Light_Groups(object);
    if (parent)
        inherit(object, *parent);
    if (object.Interior)
        Prepare_Media(object.Interior->Media_List);
    finish_texture(object, texture_as_declared);
    for (const auto& texture : part_textures(object))
        Post_Textures(*texture);
    if (object.Type.has(LIGHT_SOURCE_OBJECT))
        finish_light_source(static_cast<Light_Source&>(object));
    else
        finish_interior(object);
    if (object.Type.has(COMPOUND_OBJECT))
        post_process_children(object);
    object.Flags.set(INFINITE_FLAG, is_infinite(object));
    object.Flags.set(OPAQUE_FLAG, is_opaque(object));
}

void Trim_Bounds(Owned<Object> object)
{
    if (options.Remove_Bounds && !object->Bound.empty() && !gains_from_bounds(*object)) {
        object->Bound.clear();
        object->Flags.clear(BOUND_IS_CLIP_FLAG);
        Scene_Warning(0, "Unnecessary bounding object removed.");
    }
    if (!should_split(*object)) {
        share_recent_texture(*object);
        frame.objects.push_back(std::move(object));
        return;
    }
    for (auto& child : static_cast<CSG&>(*object).Children) {
        child->Type.clear(CHILD_OBJECT);
        Trim_Bounds(std::move(child));
    }
}

} // namespace halcyra
