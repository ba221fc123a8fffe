// A first test for shapes whose own tests begin with roots and divisions, which most rays never need.
#pragma once

#include "geometry/ray.h"

namespace halcyra {

/// Whether a line, with a direction of any length, keeps well outside a sphere around the origin.
inline bool passes_clear_of_origin(const Line& line, double squared_radius)
{
    constexpr double MARGIN = 1.001;
    const auto& [start, direction] = line;
    return length_squared(cross(start, direction)) > MARGIN * squared_radius * length_squared(direction);
}

} // namespace halcyra
