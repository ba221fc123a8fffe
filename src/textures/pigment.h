// The colour of a surface, a medium's density or the sky at a point.
#pragma once

#include "core/colour.h"
#include "textures/pattern.h"

namespace halcyra {

/// A value: copying it copies its warps and shares its map.
struct Pigment : TPattern {
    Colour Solid_Colour; ///< of the type Plain
};

struct Pigment_Sample {
    Colour colour;
    bool found = true; ///< false outside an image that is used once
};

Pigment_Sample compute_patterned_pigment(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit);

inline Pigment_Sample Compute_Pigment(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit)
{
    if (pigment.Type == Pattern_Type::Plain)
        return {pigment.Solid_Colour};
    return compute_patterned_pigment(pigment, point, hit);
}

/// Finishes a parsed pigment. True when it may let light through.
bool Post_Pigment(Pigment& pigment);

/// A pigment that runs through a colour map along x.
Pigment gradient_pigment(Shared<Blend_Map> colour_map);

} // namespace halcyra
