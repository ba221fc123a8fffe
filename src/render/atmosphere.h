// What lies between and beyond the objects: fog, rainbows and the sky sphere.
#pragma once

#include "core/colour.h"
#include "core/numbers.h"
#include "core/owners.h"
#include "core/transform.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"
#include "textures/noise.h"
#include "textures/pigment.h"

#include <optional>

namespace halcyra {

struct Light_Source;
struct Trace_Context;

/// A scene may give any other number, which acts like Constant.
enum class Fog_Type : int { Constant = 1, Ground };

struct Fog {
    Fog_Type type = Fog_Type::Constant;
    double distance = 0; ///< over which light is dimmed by the factor e
    Colour colour;       ///< its filter tints what shows through, and its transmit is the least that does

    // A ground fog has the density 1 up to `offset`, and 1 / (1 + y²) at y times `altitude` above that.
    Vector up{0, 1, 0};
    double offset = 0;
    double altitude = 0;

    std::optional<Turbulence_Warp> turbulence;
    float turbulence_depth = 0.5;
};

/// A band around `direction`, of which an arc around `up` is seen.
struct Rainbow {
    Vector direction;
    Vector up{0, 1, 0}, right{1, 0, 0}; ///< with `direction`, three perpendicular unit vectors
    double angle = 0, width = 0;        ///< the middle and the width of the band, in degrees
    double arc_angle = 180;             ///< radians from `up` to where the arc ends; the default is far beyond any
    double falloff_angle = 180;         ///< radians from `up` to where it begins to fade
    double distance = MAX_DISTANCE;     ///< the rainbow hardly shows in front of objects much nearer than this
    double jitter = 0;
    Owned<Pigment> pigment; ///< the colours from the inner edge at x = 0 to the outer edge at x = 1
};

struct Sky_Sphere {
    Tracked_Vector<Owned<Pigment>, "sky-sphere pigment"> pigments; ///< the last one is in front
    Transform transform;
};

/// The colour of a ray that leaves the scene.
Colour Shade_Background(const Line& ray);

/// What arrives of the `colour` seen at the depth of `hit`, through rainbows, atmospheric media and fog.
[[nodiscard]] Colour Apply_Atmosphere(const Ray& ray, const Intersection& hit, const Colour& colour,
                                      const Trace_Context& context);

/// What atmospheric media and fog leave of a light's `colour` over the first `depth` of a shadow ray towards it.
[[nodiscard]] Colour Apply_Shadow_Atmosphere(const Ray& ray, double depth, const Colour& colour,
                                             const Light_Source& light);

} // namespace halcyra
