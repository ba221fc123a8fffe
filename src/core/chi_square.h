#pragma once

namespace halcyra {

/// The inverse of the complemented chi-square distribution: the x beyond which the share `tail` of the distribution
/// with `degrees_of_freedom` lies.
double chdtri(double degrees_of_freedom, double tail);

} // namespace halcyra
