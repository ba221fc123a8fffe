// The real roots of a polynomial in one variable.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace halcyra {

constexpr int MAX_POLYNOMIAL_ORDER = 15;
constexpr double LARGEST_STURM_ROOT = 1e7;

/// Roots in the order in which the solver found them, which is not sorted.
class Roots {
public:
    Roots() {} // leaves the unused values unset: this is on the path of every ray

    void add(double root) { values[found++] = root; }

    std::size_t size() const { return found; }
    bool empty() const { return found == 0; }
    double operator[](std::size_t index) const { return values[index]; }
    double* begin() { return values.data(); }
    double* end() { return values.data() + found; }
    const double* begin() const { return values.data(); }
    const double* end() const { return values.data() + found; }

private:
    std::array<double, MAX_POLYNOMIAL_ORDER> values;
    std::size_t found = 0;
};

/// Solves a polynomial of order 1 to 15, given with its highest power first.
///
/// Orders up to 4 have closed forms. Sturm sequences serve the higher orders, and orders 3 and 4 when `sturm` is set;
/// they are slower and sturdier, and find roots in (0, largest] only. From order 3 upwards, a root within `epsilon` of
/// zero (the surface that a ray starts on) is divided out first.
Roots Find_Polynomial_Roots(std::span<const double> coefficients, bool sturm, double epsilon,
                            double largest = LARGEST_STURM_ROOT);

} // namespace halcyra
