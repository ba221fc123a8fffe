#pragma once

#include "core/polynomial_roots.h"

#include <span>

namespace halcyra {

/// Adds the roots in (0, largest], ascending, of a polynomial of order 2 or more with its highest power first.
void sturm_roots(std::span<const double> coefficients, double largest, Roots& roots);

} // namespace halcyra
