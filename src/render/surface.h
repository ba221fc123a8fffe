// What shading and shadow rays do alike at a hit: find its textures, and resolve them to plain ones.
#pragma once

#include "core/options.h"
#include "geometry/object.h"
#include "render/scratch.h"
#include "render/shadows.h"
#include "render/trace.h"
#include "textures/blend_map.h"
#include "textures/image_map.h"

namespace halcyra {

/// A hit while its textures are evaluated.
struct Surface {
    const Intersection& hit;
    const Ray& ray;
    const Trace_Context& context; ///< of the ray that meets the surface
    const Object& object = *hit.Object;
    Vector normal;          ///< as the shape gives it, but for its sign
    Vector texturing_point; ///< the hit's point, or its uv coordinates
    Pattern_Hit pattern_hit;

    Surface(const Intersection& intersection, const Ray& incoming, const Vector& surface_normal,
            const Trace_Context& trace_context)
        : hit(intersection), ray(incoming), context(trace_context), normal(surface_normal), pattern_hit{normal}
    {
        if (may_need_uv())
            pattern_hit.uv = object.Methods->UVCoord(object, hit);
        texturing_point = object.Flags.has(UV_FLAG) ? Vector{pattern_hit.uv.u, pattern_hit.uv.v, 0} : hit.IPoint;
        if (object.Methods->Image_Coordinates)
            pattern_hit.uv = object.Methods->Image_Coordinates(hit);
    }

    /// For a texture of one plain colour that bends no normal, whose shading asks for neither its point nor its
    /// coordinates.
    struct Untextured {};
    Surface(const Intersection& intersection, const Ray& incoming, const Vector& surface_normal,
            const Trace_Context& trace_context, Untextured)
        : hit(intersection), ray(incoming), context(trace_context), normal(surface_normal), pattern_hit{normal}
    {
    }

    /// The normal as a layer bends it, which is also what patterns see from then on.
    Vector layer_normal(const Texture_Layer& layer, const Vector& point)
    {
        if (!layer.Tnormal || !context.quality.has(QUALITY_NORMALS))
            return normal;
        return pattern_hit.PNormal = Perturb_Normal(normal, *layer.Tnormal, point, &pattern_hit);
    }

private:
    /// Whether the texture may ask for the hit's coordinates: one of plain colours alone that bends no normal does not.
    bool may_need_uv() const
    {
        const auto is_uniform = [](const Texture_Layer& layer) {
            return layer.Pigment.Type == Pattern_Type::Plain && !layer.Tnormal;
        };
        return object.Flags.has(MULTITEXTURE_FLAG) || !object.Texture || !object.Texture->is_plain()
            || !std::ranges::all_of(object.Texture->Layers, is_uniform);
    }
};

/// The share of light that passes a colour, tinted or not.
inline double transparency(const Colour& colour)
{
    return double{std::abs(colour.filter)} + std::abs(colour.transmit);
}

/// The factors by which a colour lets red, green and blue through.
inline Colour passing_light(const Colour& c)
{
    return {c.red * c.filter + c.transmit, c.green * c.filter + c.transmit, c.blue * c.filter + c.transmit};
}

/// The colour of any texture at a point, given that of a plain one as `plain_colour(texture, point, depth)`, where
/// `depth` counts the textures that it lies inside.
template <class Plain_Colour>
Colour do_texture_map(const Texture& texture, const Vector& point, const Pattern_Hit& hit,
                      const Plain_Colour& plain_colour, int depth = 0)
{
    if (texture.is_plain())
        return plain_colour(texture, point, depth);

    const TPattern& pattern = *texture.Pattern;
    const auto entries = map_entries<Shared<Texture>>(pattern);
    if (entries.empty())
        return {1, 1, 1, 1, 1};

    const Vector inner_point = Warp_Point(point, pattern, Warp_Reach::Children);
    const auto colour_of = [&](const Texture& inner) {
        return do_texture_map(inner, inner_point, hit, plain_colour, depth + 1);
    };
    if (pattern.Type == Pattern_Type::Average)
        return weighted_average<Colour>(entries, [&](const Shared<Texture>& inner) { return colour_of(*inner); });
    if (pattern.Type == Pattern_Type::Bitmap)
        return colour_of(material_map(Warp_Point(point, pattern), pattern, &hit));

    const auto blend = Search_Blend_Map(Evaluate_TPat(pattern, point, &hit), entries);
    const Colour upper = colour_of(*blend.cur);
    return blend.is_single() ? upper : blend.fraction * upper + (1 - blend.fraction) * colour_of(*blend.prev);
}

/// The textures of the blobs and meshes that are being shaded.
inline Weighted_Textures Part_Textures;

/// Calls `take(colour, weight)` for each texture that counts at the surface.
template <class Plain_Colour, class Take>
void evaluate_textures(const Surface& surface, const Plain_Colour& plain_colour, const Take& take)
{
    const auto evaluate = [&](Weighted_Texture entry) {
        if (entry.texture && entry.weight >= NEGLIGIBLE_SHARE)
            take(do_texture_map(*entry.texture, surface.texturing_point, surface.pattern_hit, plain_colour),
                 entry.weight);
    };
    const Object& object = surface.object;
    if (!object.Flags.has(MULTITEXTURE_FLAG)) {
        evaluate({object.Texture.get(), 1});
        return;
    }
    const Scratch textures(Part_Textures);
    object.Methods->Collect_Textures(object, surface.hit, Part_Textures);
    for (std::size_t i = 0; i < textures.size(); ++i)
        evaluate(textures[i]);
}

} // namespace halcyra
