#include "render/shadows.h"

#include "core/options.h"
#include "render/interior_stack.h"
#include "render/scene_query.h"
#include "render/scratch.h"
#include "render/shadow_filter.h"
#include "textures/random.h"

#include <ranges>

namespace halcyra {
namespace {

/// What lies nearer than this to either end of a shadow ray is not between them.
constexpr double SHADOW_TOLERANCE = 1e-3;

/// How far, as a share of the size of its origin (or of 1, if that is less), a shadow ray is moved past a surface whose
/// hit rounds to the origin. Seen through a transform that flattens an object, rounding would show such a surface again
/// and again, with the origin never moving.
constexpr double LEAST_ADVANCE = 1e-10;

/// A part of an area light whose corners differ by more than this is subdivided.
constexpr double AREA_CONTRAST = 0.1;

struct Light_Path {
    Vector direction;
    double distance;
};

/// The way to a light whose centre is taken to be `centre`, as if it were not parallel.
Light_Path direct_path(const Light_Source& light, const Vector& centre, const Vector& point)
{
    const Vector to_centre = centre - point;
    const double distance = length(to_centre);
    return {light.Light_Kind == Light_Type::Cylinder ? normalised(centre - light.Point_At) : to_centre / distance,
            distance};
}

/// Parallel light comes from the plane through the light's centre.
Light_Path parallel_path(const Light_Source& light, const Vector& centre, const Light_Path& direct)
{
    const Vector direction = light.Area_Light ? normalised(centre - light.Point_At) : -light.Direction;
    return {direction, dot(direction, direct.direction) * direct.distance};
}

/// A ray from a point to a light. It advances from surface to surface.
class Shadow_Ray {
public:
    Shadow_Ray(Light_Source& target, const Incident_Light& path, const Ray& parent_ray, const Vector& point,
               const Trace_Context& trace_context)
        : light(target), parent(parent_ray), start(point), context(trace_context), ray(point, path.direction, parent),
          remaining(path.distance)
    {
        ray.Shadow_Shortcuts = context.shadow_shortcuts;
    }

    /// Starts afresh, towards a point of an area light.
    void aim_at(const Vector& centre)
    {
        Light_Path path = direct_path(light, centre, start);
        if (light.Parallel)
            path = parallel_path(light, centre, path);
        ray.Initial = start;
        ray.Direction = path.direction;
        Copy_Interior_Stack(ray, parent);
        remaining = path.distance;
    }

    /// What the objects on the way leave of `colour`.
    [[gnu::always_inline]] Colour shadow_test_objects(const Colour& colour)
    {
        double margin = 0; // nothing this near to the light blocks it
        if (light.Projected_Through) {
            const auto window = Closest_Intersection(*light.Projected_Through, ray);
            if (!window || window->Depth >= remaining)
                return {};
            if (light.Light_Kind == Light_Type::Shadowless)
                return colour;
            margin = remaining - window->Depth + SHADOW_TOLERANCE;
        }
        if (!light.Shadows.blocker)
            return pass_surfaces(colour, margin, nullptr);

        const Object& cached = *light.Shadows.blocker;
        count(Counter::Shadow_Ray_Tests);
        const Object* const spared = spares_second_test(cached) ? &cached : nullptr;
        if (!(cached.Bound.empty() || Ray_In_Bound(ray, cached.Bound)))
            return pass_surfaces(colour, margin, spared);
        if (cached.Methods->Hits_One_By_One)
            return shadow_of_opaque_cached(cached, colour, margin, spared);
        const auto hits = open_istack();
        if (!cached.Methods->All_Intersections(cached, ray, *hits))
            return pass_surfaces(colour, margin, spared);
        Colour left = colour;
        return blocked_by_cached_hits(*hits, left, margin) ? left : pass_surfaces(left, margin, nullptr);
    }

    /// What the air between the last surface and the light leaves of it.
    Colour shadow_ray_media(const Colour& colour) const
    {
        const bool attenuates = light.Media_Interaction && light.Media_Attenuation && remaining > SHADOW_TOLERANCE;
        return attenuates ? filter_through_air(ray, remaining, colour, light, context) : colour;
    }

private:
    /// These kinds are costly to test, and unlike an isosurface they learn nothing from it.
    static bool spares_second_test(const Object& object) { return object.Type.has(HIERARCHY_OK_OBJECT); }

    /// Filters the colour by the whole of the cached object. Its parts are not asked whether they cast a shadow: the
    /// walk asked the whole before it cached it, and a point must find the same shadow whether or not it is cached.
    bool blocked_by_cached_hits(const Istack& hits, Colour& colour, double margin)
    {
        const Open_Range between{SHADOW_TOLERANCE, depth_before_light(margin)};
        for (const Intersection& hit : std::views::reverse(hits.Entries)) {
            if (!between.contains(hit.Depth))
                continue;
            count(Counter::Shadow_Ray_Hits);
            colour = filter_through_hit(hit, ray, colour, light, context);
            if (is_dark(colour))
                return true;
        }
        return false;
    }

    /// A cached object is opaque. Where it is itself every hit it reports, any hit between the ends blocks, and which
    /// one it is does not matter.
    Colour shadow_of_opaque_cached(const Object& cached, const Colour& colour, double margin, const Object* spared)
    {
        Hit_Between between({SHADOW_TOLERANCE, depth_before_light(margin)});
        if (!cached.Methods->Hits_Between(cached, ray, between))
            return pass_surfaces(colour, margin, spared);
        if (!between.any())
            return pass_surfaces(colour, margin, nullptr);
        count(Counter::Shadow_Ray_Hits);
        return {};
    }

    /// A surface that the light lies on would otherwise block it, or not, as rounding falls.
    double depth_before_light(double margin) const { return remaining - std::max(margin, SHADOW_TOLERANCE); }

    Colour pass_surfaces(const Colour& unfiltered, double margin, const Object* known_miss)
    {
        Colour colour = unfiltered;
        for (bool first = true;; first = false) {
            Hit_Search search(ray, depth_before_light(margin));
            search.known_miss = std::exchange(known_miss, nullptr);
            Find_Next_Blocker(search, light, context, [&](const Object& object) { return may_block(object); });
            if (!search.hit)
                return colour;
            if (may_block(*search.object)) {
                count(Counter::Shadow_Ray_Hits);
                colour = filter_through_hit(*search.hit, ray, colour, light, context);
                const bool blocked = is_dark(colour) && search.object->Flags.has(OPAQUE_FLAG);
                if (blocked && first)
                    light.Shadows.blocker = search.object;
                if (blocked || colour == Colour{})
                    return colour;
            }
            if (!advance_past(*search.hit))
                return colour;
        }
    }

    /// Moves the origin onto the surface just passed, however near that is. Where the point of the hit rounds to the
    /// origin itself, the next search would meet the same surface again: the least advance passes it. False when even
    /// that would not move the origin.
    bool advance_past(const Intersection& hit)
    {
        if (hit.IPoint != ray.Initial) {
            remaining -= hit.Depth;
            ray.Initial = hit.IPoint;
            return true;
        }
        const double least = LEAST_ADVANCE * std::max(1.0, length(ray.Initial));
        const Vector beyond = ray.Initial + least * ray.Direction;
        if (beyond == ray.Initial)
            return false;
        remaining -= least;
        ray.Initial = beyond;
        return true;
    }

    /// The cached object has had its turn.
    bool may_block(const Object& object) const
    {
        return &object != light.Shadows.blocker && casts_shadow(object, light);
    }

    Light_Source& light;
    const Ray& parent;
    const Vector& start;
    const Trace_Context& context;
    Ray ray;
    double remaining; ///< from the ray's origin to the light
};

/// The samples of the area light that is being tested. One grid serves all lights, since no test starts inside another.
struct Area_Grid {
    struct Cell {
        std::uint64_t test = 0; ///< during which the colour was found
        Colour colour;
    };
    Tracked_Vector<Cell, "area light"> cells;
    std::uint64_t test = 0;
};

Area_Grid area_grid;

/// One shadow test of an area light.
struct Area_Sampler {
    const Light_Source& light;
    const Colour& unshadowed;
    Shadow_Ray& ray;
    bool part_traced = false; ///< whether the part that was begun last has needed a ray

    /// Leaves the ray where the last part's last sample ended, or aimed at the centre if that part took none.
    [[gnu::noinline]] Colour area_light_shadow()
    {
        const std::size_t cells = static_cast<std::size_t>(light.Area_Size1) * light.Area_Size2;
        if (area_grid.cells.size() < cells)
            area_grid.cells.resize(cells);
        ++area_grid.test;
        const Colour mean = mean_of_part(0, 0, light.Area_Size1 - 1, light.Area_Size2 - 1, 0);
        if (!part_traced && light.Media_Attenuation)
            ray.aim_at(light.Center);
        return mean;
    }

private:
    /// From the corners of the part, or from its quarters. These share their middle cells, if there are any.
    Colour mean_of_part(int i1, int j1, int i2, int j2, int level)
    {
        part_traced = false;
        std::array corners{sample(i1, j1), sample(i2, j1), sample(i1, j2), sample(i2, j2)};
        if ((i2 - i1 > 1 || j2 - j1 > 1) && (level < light.Adaptive || has_contrast(corners))) {
            const int i_low = (i1 + i2) / 2, i_high = (i1 + i2 + 1) / 2;
            const int j_low = (j1 + j2) / 2, j_high = (j1 + j2 + 1) / 2;
            corners = {mean_of_part(i1, j1, i_low, j_low, level + 1), mean_of_part(i_high, j1, i2, j_low, level + 1),
                       mean_of_part(i1, j_high, i_low, j2, level + 1), mean_of_part(i_high, j_high, i2, j2, level + 1)};
        }
        return 0.25 * (corners[0] + corners[1] + corners[2] + corners[3]);
    }

    static bool has_contrast(const std::array<Colour, 4>& corners)
    {
        const auto differ = [&](int a, int b) { return Colour_Distance(corners[a], corners[b]) > AREA_CONTRAST; };
        return differ(0, 1) || differ(1, 3) || differ(3, 2) || differ(2, 0);
    }

    Colour sample(int i, int j)
    {
        Area_Grid::Cell& cell = area_grid.cells[static_cast<std::size_t>(i) * light.Area_Size2 + j];
        if (cell.test != area_grid.test) {
            const double u = position_along_axis(i, light.Area_Size1);
            const double v = position_along_axis(j, light.Area_Size2);
            ray.aim_at(light.Center + u * light.Area_Axis1 + v * light.Area_Axis2);
            cell = {area_grid.test, ray.shadow_test_objects(unshadowed)};
            part_traced = true;
        }
        return cell.colour;
    }

    /// From -0.5 for the first cell to 0.5 for the last, before jitter.
    double position_along_axis(int index, int size) const
    {
        const double jitter = light.Area_Jitter ? random_fraction() - 0.5 : 0;
        return size < 2 ? 0 : (index + jitter) / (size - 1) - 0.5;
    }
};

} // namespace

Incident_Light compute_light_ray(const Light_Source& light, const Vector& point)
{
    Light_Path path = direct_path(light, light.Center, point);
    const double share = Light_Attenuation(light, {point, path.direction}, path.distance);
    if (light.Parallel)
        path = parallel_path(light, light.Center, path);
    const Colour colour = rgb_of(light.Light_Colour);
    return {path.direction, path.distance, share == 1 ? colour : colour * share}; // most lights keep their strength
}

bool needs_shadow_test(const Light_Source& light, const Trace_Context& context)
{
    return context.quality.has(QUALITY_SHADOWS)
        && (light.Light_Kind != Light_Type::Shadowless || light.Projected_Through);
}

Colour Block_Light_Source(Light_Source& light, const Incident_Light& unshadowed, const Ray& ray, const Vector& point,
                          const Trace_Context& context)
{
    Shadow_Ray shadow_ray(light, unshadowed, ray, point, context);
    const bool sample_area = light.Area_Light && context.quality.has(QUALITY_AREA_LIGHTS);
    const Colour colour = sample_area ? Area_Sampler{light, unshadowed.colour, shadow_ray}.area_light_shadow()
                                      : shadow_ray.shadow_test_objects(unshadowed.colour);
    return shadow_ray.shadow_ray_media(colour);
}

std::optional<Incident_Light> light_seen_from_point(Light_Source& light, const Ray& ray, const Vector& point,
                                                    const Trace_Context& context)
{
    Incident_Light incident = compute_light_ray(light, point);
    if (!is_dark(incident.colour) && needs_shadow_test(light, context))
        incident.colour = Block_Light_Source(light, incident, ray, point, context);
    return is_dark(incident.colour) ? std::nullopt : std::optional(incident);
}

void Free_Shadow_Samples()
{
    free_list(area_grid.cells);
}

} // namespace halcyra
