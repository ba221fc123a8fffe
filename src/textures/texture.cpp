/*
 * Creates, copies, transforms and finishes textures, and answers questions about finished ones.
 * Each operation treats a texture's own pattern and its layers, but only finishing descends into
 * the textures of a pattern's map. Finishing sets the flags that Test_Opacity reads, so it has to
 * come first.
 */
#include "textures/texture.h"

#include "core/messages.h"
#include "textures/blend_map.h"
#include "textures/pattern_data.h"

#include <algorithm>

namespace halcyra {
namespace {

void post_texture_pattern(TPattern& pattern)
{
    // Textures in maps are shared and can be reached more than once; the flag keeps their subtrees
    // from being walked again.
    if (pattern.Flags.has(POST_DONE_FLAG))
        return;
    pattern.Flags.set(POST_DONE_FLAG);

    const auto entries = map_entries<Shared<Texture>>(pattern);
    if (pattern.Type == Pattern_Type::Average && entries.empty())
        Fatal_Error("No texture map in averaged texture.");
    // The entries must be finished before the opacity test below, which relies on their flags.
    for (const auto& entry : entries)
        Post_Textures(*entry.item);

    // Of all patterned textures, only a material map is looked into.
    const bool opaque = pattern.Type == Pattern_Type::Bitmap && !image_of(pattern).once
        && std::ranges::all_of(entries, [](const auto& entry) { return Test_Opacity(*entry.item); });
    pattern.Flags.set(HAS_FILTER_FLAG, !opaque);
}

/// Null unless the texture is one layer, the same everywhere.
const Texture_Layer* uniform_layer(const Texture& texture)
{
    return Is_Uniform_Texture(texture) ? &texture.Layers[0] : nullptr;
}

} // namespace

Shared<Texture> Create_Texture()
{
    auto texture = tracked_share<Texture>("texture");
    texture->Layers.emplace_back();
    return texture;
}

Shared<Texture> Copy_Textures(const Shared<Texture>& texture)
{
    return texture ? tracked_share<Texture>("texture", *texture) : nullptr;
}

void Unshare_Textures(Shared<Texture>& texture)
{
    // A sole holder keeps its texture, so repeated calls make no further copies.
    if (texture.users() > 1)
        texture = Copy_Textures(texture);
}

void Transform_Textures(Texture& texture, const Transform& transform)
{
    if (texture.Pattern)
        Transform_TPat(*texture.Pattern, transform);
    for (Texture_Layer& layer : texture.Layers) {
        // A pigment marked as missing is left alone; the layer's normal is still transformed.
        if (!layer.Pigment.Flags.has(MISSING_FLAG))
            Transform_TPat(layer.Pigment, transform);
        if (layer.Tnormal)
            Transform_TPat(*layer.Tnormal, transform);
    }
}

void Post_Textures(Texture& texture)
{
    if (texture.Pattern)
        post_texture_pattern(*texture.Pattern);
    for (Texture_Layer& layer : texture.Layers) {
        Post_Pigment(layer.Pigment);
        if (layer.Tnormal)
            Post_Tnormal(*layer.Tnormal);
    }
}

bool Test_Opacity(const Texture& texture)
{
    if (texture.Pattern)
        return !texture.Pattern->Flags.has(HAS_FILTER_FLAG);
    // One layer without filter is enough, since nothing gets through the stack past it.
    return std::ranges::any_of(texture.Layers,
                               [](const Texture_Layer& layer) { return !layer.Pigment.Flags.has(HAS_FILTER_FLAG); });
}

bool Is_Uniform_Texture(const Texture& texture)
{
    const auto& layers = texture.Layers;
    // The number of layers is tested first, so layers[0] is not touched in a texture that has a
    // pattern and no layers.
    return layers.size() == 1 && layers[0].Pigment.Type == Pattern_Type::Plain && !layers[0].Tnormal;
}

bool are_same_colour_and_finish(const Texture& a, const Texture& b)
{
    const Texture_Layer *first = uniform_layer(a), *second = uniform_layer(b);
    // A texture that is not uniform yields null and so equals nothing, not even itself.
    return first && second && first->Pigment.Solid_Colour == second->Pigment.Solid_Colour
        && first->Finish == second->Finish;
}

} // namespace halcyra
