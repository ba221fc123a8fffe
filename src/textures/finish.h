// How a surface answers light.
#pragma once

#include "core/colour.h"

#include <cstdint>

namespace halcyra {

enum class Reflection_Type : std::uint8_t {
    Falloff, ///< between minimum and maximum by a power of the angle
    Fresnel,
};

/// Its colours have neither filter nor transmit.
struct Finish {
    Colour Ambient = {0.1f, 0.1f, 0.1f};
    float Diffuse = 0.6f;
    float Brilliance = 1;
    float Crand = 0;

    float Specular = 0;
    float Roughness = 20; ///< the reciprocal of the scene's value
    float Phong = 0;
    float Phong_Size = 40;
    float Metallic = 0;

    float Irid = 0;
    float Irid_Film_Thickness = 0;
    float Irid_Turb = 0;

    Colour Reflection_Max = {};
    Colour Reflection_Min = {};
    float Reflection_Falloff = 1;
    float Reflection_Exponent = 1; ///< the reciprocal of the scene's value
    float Reflection_Blur = 0;
    int Reflection_Samples = 1;
    float Reflect_Metallic = 0;
    halcyra::Reflection_Type Reflection_Type = halcyra::Reflection_Type::Falloff;

    // These belong to the interior, where post-processing takes them. Negative: not given.
    float Caustics = -1;
    float IOR = -1;
    float Refraction = 1;

    bool operator==(const Finish&) const = default;
};

} // namespace halcyra
