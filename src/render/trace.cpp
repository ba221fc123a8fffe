#include "render/trace.h"

#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/scene_query.h"
#include "render/shading.h"

namespace halcyra {
namespace {

// The machine's stack holds both of these with room to spare, whatever the scene asks for.
constexpr int DEEPEST_TRACE_LEVEL = 500;
constexpr int DEEPEST_TEXTURE = 1500;

/// Counts a ray, and tells whether it is worth following.
bool admit_ray(const Trace_Context& context)
{
    count(Counter::Rays);
    if (counted(Counter::Rays_Saved, context.weight < scene_settings.adc_bailout)
        || context.level > std::min(scene_settings.max_trace_level, DEEPEST_TRACE_LEVEL)
        || context.texture_depth > DEEPEST_TEXTURE)
        return false;
    Highest_Trace_Level = std::max(Highest_Trace_Level, context.level);
    return true;
}

/// Whether the atmosphere lies between the ray's start and the end of its way.
bool passes_atmosphere(const Ray& ray, const Trace_Context& context)
{
    return frame.has_atmosphere() && context.quality.has(QUALITY_ATMOSPHERE) && all_interiors_hollow(ray);
}

Colour through_atmosphere(const Ray& ray, const Intersection& end, const Colour& colour, const Trace_Context& context)
{
    return passes_atmosphere(ray, context) ? Apply_Atmosphere(ray, end, colour, context) : colour;
}

constexpr Intersection FAR_AWAY{.Depth = MAX_DISTANCE};

Colour shade(const Ray& ray, const Intersection* hit, const Trace_Context& context)
{
    return hit ? through_atmosphere(ray, *hit, Shade_Intersection(*hit, ray, context), context)
               : through_atmosphere(ray, FAR_AWAY, Shade_Background(ray), context);
}

} // namespace

Trace_Result Trace_Ray(const Ray& ray, const Trace_Context& context)
{
    if (!admit_ray(context))
        return {CLEAR_BLACK, BOUND_HUGE};
    Hit_Search search(ray);
    Find_Nearest_Hit(search);
    return {shade(ray, search.hit, context), search.hit ? search.hit->Depth : MAX_DISTANCE};
}

Colour Trace_Primary_Ray(const Ray& ray, int column, const Trace_Context& context)
{
    count(Counter::Samples);
    if (!admit_ray(context))
        return CLEAR_BLACK;
    Hit_Search search(ray);
    Find_Nearest_Camera_Hit(search, column);
    return shade(ray, search.hit, context);
}

} // namespace halcyra
