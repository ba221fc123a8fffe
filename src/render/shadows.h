// The way from a point to a light, and what of the light is left after it.
#pragma once

#include "core/colour.h"
#include "geometry/ray.h"
#include "render/light_source.h"
#include "render/trace_context.h"

#include <optional>

namespace halcyra {

/// A light, a texture or a layer that weighs less than this is left out.
constexpr double NEGLIGIBLE_SHARE = 0.003;

inline bool is_dark(const Colour& light)
{
    return std::abs(light.red) < NEGLIGIBLE_SHARE && std::abs(light.green) < NEGLIGIBLE_SHARE
        && std::abs(light.blue) < NEGLIGIBLE_SHARE;
}

/// A light as it arrives at a point.
struct Incident_Light {
    Vector direction; ///< towards the light, of unit length
    double distance;
    Colour colour;
};

/// The light with its beam and fading taken into account, but no shadows.
Incident_Light compute_light_ray(const Light_Source& light, const Vector& point);

/// Whether the ray's quality and the kind of the light ask for a shadow test.
bool needs_shadow_test(const Light_Source& light, const Trace_Context& context);

/// The colour that is left after all that lies between the light and a point on `ray`.
Colour Block_Light_Source(Light_Source& light, const Incident_Light& unshadowed, const Ray& ray, const Vector& point,
                          const Trace_Context& context);

/// The light that reaches a point on `ray`, shadows included; none when the point is dark.
std::optional<Incident_Light> light_seen_from_point(Light_Source& light, const Ray& ray, const Vector& point,
                                                    const Trace_Context& context);

/// Frees the samples of area lights.
void Free_Shadow_Samples();

} // namespace halcyra
