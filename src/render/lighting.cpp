#include "render/lighting.h"

#include "render/frame.h"
#include "textures/noise.h"
#include "textures/random.h"

namespace halcyra {
namespace {

// A highlight at least this tight has died away where the cosine is this small.
constexpr double TIGHT_PHONG_SIZE = 60;
constexpr double LEAST_PHONG_COSINE = 0.0008;

constexpr Turbulence_Warp FILM_TURBULENCE{.Octaves = 5, .Lambda = 2, .Omega = 0.5};

[[gnu::always_inline]] inline double diffuse_intensity(const Lit_Layer& layer, double cosine)
{
    const Finish& finish = layer.finish;
    const double intensity = power(std::abs(cosine), finish.Brilliance) * layer.opacity * finish.Diffuse;
    return finish.Crand > 0 ? intensity - random_fraction() * finish.Crand : intensity;
}

/// By the angle between the mirrored view and the light.
[[gnu::always_inline]] inline double phong_highlight(const Lit_Layer& layer, const Vector& view, const Vector& to_light)
{
    const Finish& finish = layer.finish;
    const double cosine = dot(mirrored(view, layer.normal), to_light);
    const double least_cosine = finish.Phong_Size < TIGHT_PHONG_SIZE ? 0 : LEAST_PHONG_COSINE;
    return cosine > least_cosine ? finish.Phong * std::pow(cosine, double{finish.Phong_Size}) : 0;
}

/// By the angle between the normal and the bisector of the ways to the eye and to the light.
[[gnu::always_inline]] inline double specular_highlight(const Lit_Layer& layer, const Vector& view,
                                                        const Vector& to_light)
{
    const Vector halfway = to_light - view;
    const double cosine = dot(halfway, layer.normal) / length(halfway);
    return cosine > 0 ? layer.finish.Specular * std::pow(cosine, double{layer.finish.Roughness}) : 0;
}

/// A metal colours its highlights, less so as the light grazes it; the curve is a fit to the Fresnel term.
[[gnu::always_inline]] inline Colour metallic_tint(const Lit_Layer& layer, double cosine)
{
    constexpr Colour WHITE{1, 1, 1};
    const double g = safe_acos(cosine) / (PI / 2) - 1.12;
    const double share = (1 - (0.014567225 / sqr(g) - 0.011612903)) * layer.finish.Metallic;
    return WHITE + share * (rgb_of(layer.pigment) - WHITE);
}

bool has_highlights(const Finish& finish)
{
    return finish.Phong > 0 || finish.Specular > 0;
}

[[gnu::always_inline]] inline Colour highlights(const Lit_Layer& layer, const Vector& view, const Incident_Light& light,
                                                double cosine)
{
    double intensity = 0;
    if (layer.finish.Phong > 0)
        intensity += phong_highlight(layer, view, light.direction);
    if (layer.finish.Specular > 0)
        intensity += specular_highlight(layer, view, light.direction);
    if (intensity == 0)
        return {};
    const Colour highlight = light.colour * intensity;
    return layer.finish.Metallic > 0 ? highlight * metallic_tint(layer, cosine) : highlight;
}

/// Interference in a thin film. The colour of the light does not enter.
[[gnu::always_inline]] inline Colour iridescence(const Finish& finish, const Vector& point, double cosine)
{
    double thickness = finish.Irid_Film_Thickness;
    if (finish.Irid_Turb != 0)
        thickness *= Turbulence(point, FILM_TURBULENCE) * finish.Irid_Turb;
    const double phase = 4 * PI * thickness * cosine;
    const auto channel = [&](double wavelength) {
        return sqr(finish.Irid) * cosine * (1 - 0.5 * std::cos(phase / wavelength));
    };
    const Colour& wavelengths = scene_settings.irid_wavelength;
    return make_colour(channel(wavelengths.red), channel(wavelengths.green), channel(wavelengths.blue));
}

/// The colour of a light after its shadow test, which the layers of a hit share through `shared` where there is one.
[[gnu::always_inline]] inline Colour shadowed_colour(std::size_t index, const Incident_Light& light,
                                                     const Surface& surface, Lights_At_Hit* shared)
{
    const auto test = [&] {
        Trace_Context shadow_test = surface.context;
        shadow_test.shadow_shortcuts = true; // a lit point needs to know whether it is blocked, not where
        return Block_Light_Source(*frame.light_sources[index], light, surface.ray, surface.hit.IPoint, shadow_test);
    };
    if (!shared)
        return test();
    Lights_At_Hit& lights = *shared;
    while (lights.size() <= index)
        lights.push_back(std::nullopt);
    if (!lights[index])
        lights[index] = test();
    return *lights[index];
}

} // namespace

template <class Shared_Lights>
Colour direct_light(const Lit_Layer& layer, const Surface& surface, Shared_Lights shared)
{
    const Finish& finish = layer.finish;
    if (finish.Diffuse == 0 && finish.Specular == 0 && finish.Phong == 0)
        return {};

    Colour sum;
    for (std::size_t index = 0; index < frame.light_sources.size(); ++index) {
        const Light_Source& source = *frame.light_sources[index];
        if (!illuminates(source, surface.object))
            continue;

        Incident_Light light = compute_light_ray(source, surface.hit.IPoint);
        const double cosine = dot(layer.normal, light.direction);
        const bool faces_light = cosine >= EPSILON || surface.object.Flags.has(DOUBLE_ILLUMINATE_FLAG);
        if (!faces_light || is_dark(light.colour))
            continue;
        if (needs_shadow_test(source, surface.context))
            light.colour = shadowed_colour(index, light, surface, shared);
        if (is_dark(light.colour))
            continue;

        if (finish.Diffuse > 0)
            sum += layer.pigment * light.colour * diffuse_intensity(layer, cosine);
        if (source.Light_Kind != Light_Type::Shadowless && has_highlights(finish))
            sum += highlights(layer, surface.ray.Direction, light, cosine);
        if (finish.Irid > 0)
            sum += iridescence(finish, surface.hit.IPoint, cosine);
    }
    return rgb_of(sum);
}

template Colour direct_light(const Lit_Layer& layer, const Surface& surface, Lights_At_Hit* shared);
template Colour direct_light(const Lit_Layer& layer, const Surface& surface, std::nullptr_t shared);

} // namespace halcyra
