#pragma once

#include "core/colour.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"

namespace halcyra {

/// The colour that a ray of the given weight sees at its hit, with all that is reflected and refracted there.
Colour Shade_Intersection(const Intersection& hit, const Ray& ray, double weight);

} // namespace halcyra
