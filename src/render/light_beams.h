// Where a ray runs through the beam of a light. Media spend their samples there.
#pragma once

#include "core/numbers.h"
#include "geometry/ray.h"

#include <optional>

namespace halcyra {

struct Light_Source;

/// The depths, from 0 to `depth`, between which the light may shine on media along the ray.
std::optional<Closed_Range> lit_segment(const Light_Source& light, const Line& ray, double depth);

} // namespace halcyra
