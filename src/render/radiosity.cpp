#include "render/radiosity.h"

#include "render/frame.h"
#include "render/radiosity_cache.h"
#include "render/trace.h"

#include <span>

namespace halcyra {
namespace {

// Reusing samples
constexpr double FAINT_RAY_WEIGHT = 0.25;       ///< what a ray's weight lacks of this is added to its error bound
constexpr double ERROR_GROWTH_PER_BOUNCE = 1.4; ///< deeper bounces may be coarser
constexpr double SAME_POINT_DISTANCE = 1e-6;
constexpr double BEHIND_SAMPLE_COSINE = -0.05;
constexpr double LEAST_SAMPLE_WEIGHT = 0.001;

// Taking samples
constexpr int RAY_COUNT_DIVISOR_PER_BOUNCE = 3;
constexpr double GRADIENT_REACH = 10;          ///< times the distance maximum
constexpr int LEAST_GRADIENT_HITS = 11;        ///< fewer give no gradient
constexpr double LEAST_STORED_DISTANCE = 1e-4; ///< times the distance maximum

/// What a cached sample says about a point near it.
struct Estimate {
    double distance;
    double weight;
    Colour colour;
};

Colour extrapolated(const Octree_Block& block, const Vector& offset)
{
    Colour colour = block.illuminance;
    for (const Axis axis : AXES)
        colour += block.gradients[axis] * offset[axis];
    const auto clamped = [](float channel) { return std::clamp(channel, 0.0F, 1.0F); };
    return {clamped(colour.red), clamped(colour.green), clamped(colour.blue)};
}

/// The error of reusing a sample grows with the distance, relative to how far the sample holds, and with the angle
/// between the normals. None when it reaches the bound.
std::optional<Estimate> Weigh_Cached_Sample(const Octree_Block& block, const Vector& point, const Vector& normal,
                                            double error_bound)
{
    const Vector offset = point - block.point;
    double reach = block.harmonic_mean_distance;
    if (length_squared(offset) >= sqr(error_bound * reach))
        return std::nullopt;

    const double distance = length(offset);
    if (distance > SAME_POINT_DISTANCE) {
        const Vector way = offset / distance;
        // Towards the nearest surface, the sample holds no further than that surface is away.
        if (const double towards = dot(way, block.to_nearest); towards > 0)
            reach = towards * block.nearest_distance + (1 - towards) * reach;
        if (dot(normalised(block.normal + normal), way) <= BEHIND_SAMPLE_COSINE)
            return std::nullopt;
    }

    const double error = distance / reach + 2 * std::sqrt(std::abs(1 - dot(normal, block.normal)));
    const double weight = 1 - error / error_bound;
    if (reach > 0 && weight > LEAST_SAMPLE_WEIGHT)
        return Estimate{distance, weight, extrapolated(block, offset)};
    return std::nullopt;
}

/// The weighted mean of a few near samples; none when no sample holds at the point.
std::optional<Colour> Gather_Radiosity_Samples(const Vector& point, const Vector& normal, double error_bound,
                                               int bounce)
{
    std::array<Estimate, MAX_NEAREST_COUNT> slots;
    int filled = 0;
    Octree_Visit_Near_Point(radiosity.octree, point, bounce, [&](const Octree_Block& block) {
        const auto estimate = Weigh_Cached_Sample(block, point, normal, error_bound);
        if (!estimate)
            return;
        const auto end = slots.begin() + filled;
        const auto is_further = [&](const Estimate& slot) { return slot.distance > estimate->distance; };
        if (filled < radiosity.settings.radiosity_nearest_count)
            slots[filled++] = *estimate;
        else if (const auto further = std::find_if(slots.begin(), end, is_further); further != end)
            *further = *estimate;
    });
    if (filled == 0)
        return std::nullopt;

    Colour sum;
    double total_weight = 0;
    for (const Estimate& slot : std::span(slots).first(filled)) {
        sum += slot.colour * slot.weight;
        total_weight += slot.weight;
    }
    return sum / total_weight;
}

/// Turns directions about the z axis into directions about a normal.
struct Hemisphere {
    Vector u{1, 0, 0}, v{0, 1, 0}, pole{0, 0, 1};

    explicit Hemisphere(const Vector& normal)
    {
        constexpr double AT_POLE = 0.001, NEAR_POLE = 0.1;
        if (std::abs(normal.z - 1) < AT_POLE)
            return;
        const Vector side = std::abs(std::abs(normal.z) - 1) < NEAR_POLE ? Vector{0, 1, 0} : Vector{0, 0, 1};
        u = normalised(cross(normal, side));
        v = normalised(cross(normal, u));
        pole = normal;
    }

    Vector turned(const Vector& direction) const { return direction.x * u + direction.y * v + direction.z * pole; }
};

/// A ray of a sample goes a level and a bounce deeper, and sees nothing but direct light and shadows.
Trace_Context sample_ray_context(const Trace_Context& gathering, double weight)
{
    Trace_Context context = gathering.spawned(weight);
    ++context.radiosity_level;
    context.quality = {QUALITY_SHADOWS};
    context.light_buffers = false;
    return context;
}

/// Sums over the rays that hit something near, from which the change of the light along each axis is estimated.
struct Gradient_Sums {
    std::array<Colour, 3> slopes;
    double depths = 0, inverse_depths = 0;
    int hits = 0;

    void add(const Vector& direction, const Colour& colour, double depth)
    {
        for (const Axis axis : AXES)
            slopes[axis] += colour * (direction[axis] * std::abs(direction[axis]) / depth);
        depths += depth;
        inverse_depths += 1 / depth;
        ++hits;
    }

    std::array<Colour, 3> gradients() const
    {
        if (hits < LEAST_GRADIENT_HITS)
            return {};
        const double norm = depths / hits * inverse_depths;
        return {slopes[X] / norm, slopes[Y] / norm, slopes[Z] / norm};
    }
};

/// Looks around the point with a fan of rays.
Octree_Block sample_hemisphere(const Vector& point, const Vector& normal, int rays, double weight,
                               const Trace_Context& gathering)
{
    const double distance_maximum = radiosity.settings.radiosity_dist_max;
    const Trace_Context context = sample_ray_context(gathering, std::max(scene_settings.adc_bailout, weight / rays));
    const Hemisphere hemisphere(normal);

    Colour colour_sum;
    Gradient_Sums gradient_sums;
    double harmonic_sum = 0, nearest = BOUND_HUGE;
    Vector to_nearest;
    for (int i = 0; i < rays; ++i) {
        const Vector direction = hemisphere.turned(Radiosity_Direction(i));
        const auto [colour, depth] = Trace_Ray(Ray(point, direction), context);
        if (depth < GRADIENT_REACH * distance_maximum)
            gradient_sums.add(direction, colour, depth);

        const double distance = std::min(depth, distance_maximum);
        if (distance < nearest) {
            nearest = distance;
            to_nearest = direction;
        }
        colour_sum += rgb_of(colour);
        harmonic_sum += 1 / distance;
    }
    return {.point = point,
            .harmonic_mean_distance = static_cast<float>(rays / harmonic_sum),
            .nearest_distance = static_cast<float>(nearest),
            .bounce_depth = gathering.radiosity_level,
            .normal = normal,
            .to_nearest = to_nearest,
            .illuminance = colour_sum / rays,
            .gradients = gradient_sums.gradients()};
}

Colour Compute_Radiosity_Sample(const Vector& point, const Vector& normal, double weight, const Trace_Context& context)
{
    const Radiosity_Settings& settings = radiosity.settings;
    int rays = settings.radiosity_count;
    double least_reuse = settings.radiosity_min_reuse;
    for (int level = 1; level < context.radiosity_level; ++level) {
        rays = std::max(rays / RAY_COUNT_DIVISOR_PER_BOUNCE, 1);
        least_reuse *= 2;
    }

    Octree_Block block = sample_hemisphere(point, normal, rays, weight, context);
    if (context.radiosity_level == 1) {
        radiosity.first_bounce_sum += block.illuminance;
        ++radiosity.first_bounce_count;
    }
    if (block.harmonic_mean_distance > LEAST_STORED_DISTANCE * settings.radiosity_dist_max) {
        // Even in a corner, a sample covers a certain share of the picture.
        const auto least_distance = static_cast<float>(least_reuse * length(point - frame.camera->Location));
        block.harmonic_mean_distance = std::max(block.harmonic_mean_distance, least_distance);
        store_radiosity_sample(block, context.radiosity_error_scale);
    }
    return block.illuminance;
}

/// Mixes in some grey and applies the brightness.
Colour toned(const Colour& colour)
{
    const double grey_share = radiosity.settings.radiosity_gray;
    const double grey = (double{colour.red} + colour.green + colour.blue) / 3;
    return (colour * (1 - grey_share) + Colour{1, 1, 1} * (grey * grey_share))
        * radiosity.settings.radiosity_brightness;
}

} // namespace

Colour Radiosity_Ambient(const Vector& point, const Vector& normal, double weight, const Trace_Context& context)
{
    double error_bound = radiosity.settings.radiosity_error_bound * context.radiosity_error_scale
        + std::max(FAINT_RAY_WEIGHT - weight, 0.0);
    for (int level = 1; level < context.radiosity_level; ++level)
        error_bound *= ERROR_GROWTH_PER_BOUNCE;

    const auto cached = Gather_Radiosity_Samples(point, normal, error_bound, context.radiosity_level);
    const Colour colour = cached ? *cached : Compute_Radiosity_Sample(point, normal, weight, context);
    ++(cached ? radiosity.samples_reused : radiosity.samples_calculated);
    return context.radiosity_level == 1 ? toned(colour) : colour;
}

} // namespace halcyra
