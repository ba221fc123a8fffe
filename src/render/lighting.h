// The light that the light sources put on one layer of a texture.
#pragma once

#include "render/surface.h"

namespace halcyra {

/// For each hit that is being shaded, the colour of each light after its shadow test, if that has been made.
inline Tracked_Vector<std::optional<Colour>, "temporary light list"> Shadowed_Lights;

/// One hit's part of that list, through which its layers share their shadow tests.
using Lights_At_Hit = Scratch<decltype(Shadowed_Lights)>;

struct Lit_Layer {
    const Finish& finish;
    const Vector& normal;
    const Colour& pigment;
    double opacity; ///< the share of the layer that is neither hidden nor seen through
};

/// The sum over all lights of diffuse light, highlights and iridescence. The layers of a hit share their shadow tests
/// through `shared`, a `Lights_At_Hit*`, which the only layer of a hit need not have; it is `nullptr` itself where that
/// is known beforehand.
template <class Shared_Lights>
Colour direct_light(const Lit_Layer& layer, const Surface& surface, Shared_Lights shared);

/// std::pow, but quick for the exponent 1 that most finishes have.
inline double power(double base, double exponent)
{
    return exponent == 1 ? base : std::pow(base, exponent);
}

} // namespace halcyra
