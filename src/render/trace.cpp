#include "render/trace.h"

#include "geometry/scene_tree.h"
#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/shading.h"
#include "render/vista_buffer.h"

namespace halcyra {
namespace {

// The machine's stack holds both of these with room to spare, whatever the scene asks for.
constexpr int DEEPEST_TRACE_LEVEL = 500;
constexpr int DEEPEST_TEXTURE = 1500;

std::optional<Intersection> nearest_hit(const Ray& ray)
{
    if (options.bounding) {
        const auto found = Intersect_BBox_Tree(ray);
        return found ? std::optional(found->hit) : std::nullopt;
    }
    std::optional<Intersection> nearest;
    for (const auto& object : frame.objects)
        if (const auto hit = Closest_Intersection(*object, ray))
            if (hit->Depth < (nearest ? nearest->Depth : BOUND_HUGE))
                nearest = hit;
    return nearest;
}

/// Counts a ray, and tells whether it is worth following.
bool admit_ray(double weight)
{
    count(Counter::Rays);
    if (counted(Counter::Rays_Saved, weight < ADC_Bailout)
        || Trace_Level > std::min(Max_Trace_Level, DEEPEST_TRACE_LEVEL) || Texture_Depth > DEEPEST_TEXTURE)
        return false;
    Highest_Trace_Level = std::max(Highest_Trace_Level, Trace_Level);
    return true;
}

Trace_Result through_atmosphere(const Ray& ray, const Intersection& end, const Colour& colour)
{
    const bool applies =
        frame.has_atmosphere() && options.quality_flags.has(QUALITY_ATMOSPHERE) && all_interiors_hollow(ray);
    return {applies ? Apply_Atmosphere(ray, end, colour) : colour, end.Depth};
}

Trace_Result shade(const Ray& ray, const std::optional<Intersection>& hit, double weight)
{
    static constexpr Intersection FAR_AWAY{.Depth = MAX_DISTANCE};
    return hit ? through_atmosphere(ray, *hit, Shade_Intersection(*hit, ray, weight))
               : through_atmosphere(ray, FAR_AWAY, Shade_Background(ray));
}

} // namespace

Trace_Result Trace_Ray(const Ray& ray, double weight)
{
    if (!admit_ray(weight))
        return {CLEAR_BLACK, BOUND_HUGE};
    return shade(ray, nearest_hit(ray), weight);
}

Colour Trace_Primary_Ray(const Ray& ray, int column)
{
    count(Counter::Samples);
    Trace_Level = 1;
    if (!admit_ray(1))
        return CLEAR_BLACK;
    return shade(ray, options.Vista_Buffer ? Intersect_Vista_Tree(ray, column) : nearest_hit(ray), 1).colour;
}

} // namespace halcyra
