#include "render/atmosphere.h"

#include "render/frame.h"
#include "render/media_sampling.h"
#include "render/surface.h"
#include "textures/random.h"

#include <ranges>

namespace halcyra {
namespace {

/// Across a rainbow, from its inner edge to its outer one.
constexpr Closed_Range RAINBOW_BAND{0, 1 - EPSILON};

/// The factor for light of which the share `filter` is tinted by `colour`.
Colour tint(const Colour& colour, double filter)
{
    return rgb_of(colour) * filter + Colour{1, 1, 1} * (1 - filter);
}

/// The sky's layers, from the front to the back, over the background.
Colour Apply_Sky_Sphere(const Sky_Sphere& sky, const Vector& direction, const Colour& background)
{
    const Vector point = inverse_transform_point(direction, sky.transform);
    Colour sum;
    Colour product{1, 1, 1, 1, 1};
    double visibility = 1;
    for (const Owned<Pigment>& pigment : sky.pigments | std::views::reverse) {
        const Colour layer = Compute_Pigment(*pigment, point, nullptr).colour;
        sum += rgb_of(layer) * ((1.0 - layer.filter - layer.transmit) * visibility);
        product *= layer;
        visibility = transparency(product);
    }
    Colour passing = passing_light(product);
    passing.filter = product.filter;
    passing.transmit = product.transmit;
    return passing * background + sum;
}

struct Rainbow_Sample {
    Colour colour;
    double passing; ///< the share of what lies behind that is seen
};

/// How far the arc has faded at `around` radians from its top: a smooth step from 0 to 1.
double arc_falloff(const Rainbow& rainbow, double around)
{
    const double width = rainbow.arc_angle - rainbow.falloff_angle;
    if (width <= 0 || around <= rainbow.falloff_angle)
        return 0;
    return smooth_step((around - rainbow.falloff_angle) / width);
}

/// The rainbow in front of something `depth` away, if it lies in that direction.
std::optional<Rainbow_Sample> sample_rainbow(const Rainbow& rainbow, const Vector& direction, double depth)
{
    if (!rainbow.pigment || rainbow.distance == 0 || rainbow.width == 0)
        return std::nullopt;

    const double height = dot(direction, rainbow.up);
    const double off_axis = std::sqrt(sqr(dot(direction, rainbow.right)) + sqr(height));
    const double around = safe_acos(off_axis > 0 ? height / off_axis : height);
    const double along = dot(direction, rainbow.direction);
    if (around > rainbow.arc_angle || along < 0)
        return std::nullopt;

    double across = (safe_acos(along) - radians(rainbow.angle - rainbow.width / 2)) / radians(rainbow.width);
    if (rainbow.jitter > 0)
        across += rainbow.jitter * (2 * random_fraction() - 1);
    if (!RAINBOW_BAND.contains(across))
        return std::nullopt;

    const Colour colour = Compute_Pigment(*rainbow.pigment, {across, 0, 0}, nullptr).colour;
    const double faded = colour.transmit + arc_falloff(rainbow, around) * (1 - colour.transmit);
    return Rainbow_Sample{colour, std::max(std::exp(-depth / rainbow.distance), faded)};
}

/// Rainbows that overlap are each laid over the colour alone, and the results are averaged.
Colour Apply_Rainbow(const Vector& direction, double depth, const Colour& colour)
{
    Colour sum;
    double filter = colour.filter, transmit = colour.transmit;
    int seen = 0;
    for (const Rainbow& rainbow : frame.rainbow) {
        const auto sample = sample_rainbow(rainbow, direction, depth);
        if (!sample)
            continue;
        const auto& [band, passing] = *sample;
        const double cover = 1 - passing;
        sum += colour * passing * tint(band, band.filter * cover) + rgb_of(band) * cover;
        filter *= band.filter * passing;
        transmit *= band.transmit * passing;
        ++seen;
    }
    return seen == 0 ? colour : make_colour(sum.red / seen, sum.green / seen, sum.blue / seen, filter, transmit);
}

/// The mean density of a ground fog between two heights above its offset. Above the offset, ∫ dy / (1 + y²) = atan y.
double mean_ground_density(const Fog& fog, double height_a, double height_b)
{
    const bool flat_top = fog.altitude == 0; // the limit of a thin layer: nothing above the offset
    const double unit = flat_top ? 1 : fog.altitude;
    const auto [low, high] = std::minmax({height_a / unit, height_b / unit});
    if (high <= 0)
        return 1;
    if (low <= 0)
        return ((flat_top ? 0 : std::atan(high)) - low) / (high - low);
    if (flat_top)
        return 0;
    return high - low > EPSILON ? (std::atan(high) - std::atan(low)) / (high - low) : 1 / (1 + sqr(low));
}

/// The length of the path as the fog's turbulence thins it, which it does less the longer the path is.
double turbulent_width(const Fog& fog, const Line& ray, double width)
{
    if (!fog.turbulence)
        return width;
    const Vector middle = ray.at(width / 2) * fog.turbulence->Turbulence;
    const double thinning = std::min(Turbulence(middle, *fog.turbulence) * fog.turbulence_depth, 1.0);
    return width * (1 - thinning * std::exp(-width / fog.distance));
}

/// The share of light that passes the fog over the first `depth` of the ray.
double Fog_Attenuation(const Fog& fog, const Line& ray, double depth)
{
    const auto height = [&](const Vector& point) { return dot(point, fog.up) - fog.offset; };
    const double density =
        fog.type == Fog_Type::Ground ? mean_ground_density(fog, height(ray.Initial), height(ray.at(depth))) : 1;
    return std::exp(-turbulent_width(fog, ray, depth) * density / fog.distance);
}

/// All fogs together turn a colour c into passing · c + glow.
struct Fog_Effect {
    Colour passing{1, 1, 1, 1, 1};
    Colour glow;
};

Fog_Effect fog_effect(const Line& ray, double depth)
{
    Fog_Effect effect;
    for (const Fog& fog : frame.fog) {
        if (std::abs(fog.distance) <= EPSILON)
            continue;
        const double share = std::max<double>(Fog_Attenuation(fog, ray, depth), fog.colour.transmit);
        Colour passing = tint(fog.colour, fog.colour.filter);
        passing.filter = fog.colour.filter;
        passing.transmit = fog.colour.transmit;
        effect.passing *= passing * share;
        effect.glow += rgb_of(fog.colour) * (1 - share);
    }
    return effect;
}

} // namespace

Colour Shade_Background(const Line& ray)
{
    Colour background = rgb_of(frame.background);
    background.transmit = 1;
    return frame.sky_sphere ? Apply_Sky_Sphere(*frame.sky_sphere, ray.Direction, background) : background;
}

Colour Apply_Atmosphere(const Ray& ray, const Intersection& hit, const Colour& colour, const Trace_Context& context)
{
    Colour seen = frame.rainbow.empty() ? colour : Apply_Rainbow(ray.Direction, hit.Depth, colour);
    if (!frame.atmosphere_media.empty())
        seen = Integrate_Media(std::array{&std::as_const(frame.atmosphere_media)}, ray, hit.Depth, seen, context);
    if (frame.fog.empty())
        return seen;
    const Fog_Effect fog = fog_effect(ray, hit.Depth);
    return fog.passing * seen + fog.glow;
}

Colour Apply_Shadow_Atmosphere(const Ray& ray, double depth, const Colour& colour, const Light_Source& light)
{
    Colour left = colour;
    if (!frame.atmosphere_media.empty())
        left = Integrate_Shadow_Media(std::array{&std::as_const(frame.atmosphere_media)}, ray, depth, left, light);
    return fog_effect(ray, depth).passing * left;
}

} // namespace halcyra
