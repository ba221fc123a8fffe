// Every cell of the unit lattice holds one point at a random place. Crackle and facets ask which of them are nearest.
#pragma once

#include "core/vector.h"

#include <array>

namespace halcyra {

struct Nearest_Cell_Points {
    Vector nearest;
    std::array<double, 3> powers; ///< Σ |difference|^metric of the three nearest points, rising
};

Nearest_Cell_Points nearest_cell_points(const Vector& point, double metric);

} // namespace halcyra
