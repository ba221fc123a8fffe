// A pattern turns a point into a value in [0, 1], or into the index of a list entry. Pigments, normals and patterned
// textures all begin with one.
#pragma once

#include "core/bit_set.h"
#include "core/owners.h"
#include "core/transform.h"
#include "textures/warp.h"

#include <cstdint>

namespace halcyra {

struct Blend_Map;
struct Pattern_Data;

// clang-format off
enum class Pattern_Type : std::uint8_t {
    // These have no value: their owners deal with them
    None, Plain, Average, Bitmap, Facets,
    // These bend a normal by a formula of their own
    Waves, Ripples, Wrinkles, Bumps, Quilted, Dents,
    // The list patterns
    Checker, Brick, Hexagon,

    Bozo, Marble, Wood, Spotted, Agate, Granite, Gradient, Onion, Leopard, Mandel, Radial, Crackle, Spiral1, Spiral2,
    Planar, Spherical, Boxed, Cylindrical, Density_File, Function, Slope, Image_Pattern,
};
// clang-format on

enum class Wave_Type : std::uint8_t { Ramp, Sine, Triangle, Scallop, Cubic, Poly };

enum Pattern_Flag : std::uint8_t {
    HAS_FILTER_FLAG = 0x1, ///< light may pass somewhere; known after post-processing
    MISSING_FLAG = 0x2,    ///< the pigment of a layer that the scene has left without one
    POST_DONE_FLAG = 0x4,
    QUICK_COLOUR_FLAG = 0x8, ///< post-processing is to replace a pigment's pattern by its solid colour
};

struct TPattern {
    Pattern_Type Type = Pattern_Type::None;
    Wave_Type Wave = Wave_Type::Ramp;
    Bit_Set<Pattern_Flag> Flags;
    float Frequency = 1; ///< 0 switches the phase off too
    float Phase = 0;
    float Exponent = 1; ///< of the poly wave
    Warp_List Warps;
    Shared<Blend_Map> Map;
    Owned<Pattern_Data> Data; ///< the parameters of those types that have some (pattern_data.h)

    // Not inline, since a map holds patterns in its turn.
    TPattern();
    TPattern(const TPattern&);
    TPattern(TPattern&&) noexcept;
    TPattern& operator=(const TPattern&);
    TPattern& operator=(TPattern&&) noexcept;
    ~TPattern();
};

/// What patterns may know of the hit that is being shaded. Where there is none (media, the sky) they get null.
struct Pattern_Hit {
    Vector PNormal = {}; ///< the shading normal, for the slope pattern
    UV_Vect uv = {};     ///< for images of map type 8
};

/// The pattern's value at a point, after warps, frequency, phase and wave.
double Evaluate_TPat(const TPattern& pattern, const Vector& point, const Pattern_Hit* hit);

void Transform_TPat(TPattern& pattern, const Transform& transform);

/// The pattern's classic turbulence, which is added if it has none.
Turbulence_Warp& Get_Pattern_Turbulence(TPattern& pattern);

} // namespace halcyra
