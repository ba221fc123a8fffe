// Bumps that bend the shading normal and leave the surface where it is.
#pragma once

#include "textures/pattern.h"

namespace halcyra {

struct Tnormal : TPattern {
    float Amount = 0.5;
};

/// The bent normal, of unit length. Whoever shades a hit keeps it as the hit's PNormal.
Vector Perturb_Normal(const Vector& normal, const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit);

/// Finishes a parsed normal.
void Post_Tnormal(Tnormal& tnormal);

} // namespace halcyra
