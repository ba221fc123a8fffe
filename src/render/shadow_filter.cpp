/*
 * Takes from a light's colour what one surface, and the stretch of a shadow ray before it, hold
 * back. The layers of a texture multiply into a filter, which interior fading and media then
 * reduce. The filters are summed by texture share, and the sum scales the incoming colour before
 * fog and atmosphere take their part. The ray's interiors are shared state: each hit that lets
 * light through changes them, so hits must be handled in order along the ray.
 */
#include "render/shadow_filter.h"

#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/media_sampling.h"
#include "render/surface.h"

namespace halcyra {
namespace {

/// The product of a plain texture's layers. Caustics are faked by letting more light through where it strikes head-on.
Colour layers_filter(const Texture& texture, const Vector& point, Surface& surface, double caustics)
{
    Colour filter{1, 1, 1, 1, 1};
    bool any_found = false;
    for (const Texture_Layer& layer : texture.Layers) {
        if (const Pigment_Sample sample = Compute_Pigment(layer.Pigment, point, &surface.pattern_hit); sample.found) {
            any_found = true;
            filter *= sample.colour;
        }
        if (caustics != 0) {
            // With an exponent of 2, a head-on ray (cosine 1) gets a gain of 2, and one at cosine
            // 0.5 gets 1.25.
            const double cosine = std::abs(dot(surface.layer_normal(layer, point), surface.ray.Direction));
            const double gain = 1 + std::pow(cosine, caustics);
            filter *= make_colour(1, 1, 1, gain, gain);
        }
        if (transparency(filter) <= NEGLIGIBLE_SHARE)
            break;
    }
    // Where no layer has a pigment, the light passes untinted: only the last component still lets
    // it through.
    if (!any_found)
        filter.filter = 0;
    return filter;
}

/// The filter colour of a plain texture on an object that has an interior.
Colour Shadow_Texture(const Texture& texture, const Vector& point, Surface& surface, const Light_Source& light)
{
    // Never null here, because filter_through_hit has already turned away objects without an
    // interior.
    const Interior& interior = *surface.object.Interior;
    const Ray& ray = surface.ray;
    Colour filter = layers_filter(texture, point, surface, interior.Caustics);
    // The ray's interiors still describe the stretch before the hit, so fading applies when the
    // ray is leaving the object, not entering it.
    if (interior.Fade_Power > 0 && is_inside(ray, interior))
        filter *= interior_fade(interior, surface.hit.Depth);
    if (ray.interiors().empty() || !surface.context.quality.has(QUALITY_ATMOSPHERE))
        return filter;
    return Apply_Shadow_Interior_Media(ray, surface.hit.Depth, filter, light);
}

Colour surface_filter(const Intersection& hit, const Ray& ray, const Light_Source& light, const Trace_Context& context)
{
    Surface surface(hit, ray, hit.Object->Methods->Normal(*hit.Object, hit), context);
    Colour sum;
    evaluate_textures(
        surface,
        [&](const Texture& texture, const Vector& point, int) {
            return Shadow_Texture(texture, point, surface, light);
        },
        [&](const Colour& filter, double share) { sum += filter * share; });
    return sum;
}

Colour through_atmosphere(const Ray& ray, double depth, const Colour& colour, const Light_Source& light,
                          const Trace_Context& context)
{
    const bool applies = frame.has_atmosphere() && context.quality.has(QUALITY_ATMOSPHERE) && !is_dark(colour);
    return applies ? Apply_Shadow_Atmosphere(ray, depth, colour, light) : colour;
}

} // namespace

Colour filter_through_hit(const Intersection& hit, Ray& ray, const Colour& colour, const Light_Source& light,
                          const Trace_Context& context)
{
    const Object& object = *hit.Object;
    if (stops_all_light(object))
        return {};
    const Colour filter = surface_filter(hit, ray, light, context);
    // Returning here leaves the interiors unchanged, so the ray must not be followed further.
    if (transparency(filter) < NEGLIGIBLE_SHARE)
        return {};

    const Colour left = through_atmosphere(ray, hit.Depth, colour * passing_light(filter), light, context);
    // An interior that can't be removed was not yet entered, so it is pushed. This comes last
    // because the filter above depends on the old interiors.
    if (!Remove_Interior(ray, *object.Interior))
        Push_Interior(ray, *object.Interior);
    return left;
}

Colour filter_through_air(const Ray& ray, double depth, const Colour& colour, const Light_Source& light,
                          const Trace_Context& context)
{
    return all_interiors_hollow(ray) ? through_atmosphere(ray, depth, colour, light, context) : colour;
}

} // namespace halcyra
