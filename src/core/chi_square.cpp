// The share of a chi-square distribution with 2a degrees of freedom that lies beyond 2x is the regularised upper
// incomplete gamma function Q(a, x).
#include "core/chi_square.h"

#include "core/messages.h"

#include <cmath>
#include <limits>

namespace halcyra {
namespace {

constexpr double PRECISION = 1e-15;
constexpr int MAX_STEPS = 200;

/// xᵃ·e⁻ˣ / Γ(a)
double gamma_weight(double a, double x)
{
    return std::exp(a * std::log(x) - x - std::lgamma(a));
}

/// Σ xⁿ / (a (a + 1) … (a + n)), which converges quickly below x = a + 1.
double lower_series(double a, double x)
{
    double sum = 0;
    for (double n = 1, term = 1 / a; term > sum * PRECISION; term *= x / (a + n++))
        sum += term;
    return sum;
}

/// 1 / (x + 1 − a − 1(1 − a) / (x + 3 − a − 2(2 − a) / …)), by the ratios of successive numerators and denominators.
double upper_continued_fraction(double a, double x)
{
    double value = x + 1 - a;
    double numerator_ratio = value, denominator_ratio = 0, change = 0;
    for (double n = 1; std::abs(change - 1) > PRECISION; ++n) {
        const double top = n * (a - n), bottom = x + 2 * n + 1 - a;
        numerator_ratio = bottom + top / numerator_ratio;
        denominator_ratio = 1 / (bottom + top * denominator_ratio);
        change = numerator_ratio * denominator_ratio;
        value *= change;
    }
    return 1 / value;
}

double incomplete_gamma_upper(double a, double x)
{
    return x < a + 1 ? 1 - gamma_weight(a, x) * lower_series(a, x)
                     : gamma_weight(a, x) * upper_continued_fraction(a, x);
}

/// Newton's method from the mean, falling back on bisection whenever a step leaves what is known to hold the answer.
double inverse_incomplete_gamma_upper(double a, double tail)
{
    double low = 0, high = 2 * a;
    while (incomplete_gamma_upper(a, high) > tail)
        high *= 2;

    double x = a;
    for (int step = 0; step < MAX_STEPS; ++step) {
        const double excess = incomplete_gamma_upper(a, x) - tail;
        (excess > 0 ? low : high) = x;
        const double next = x + excess * x / gamma_weight(a, x);
        if (std::abs(next - x) <= 1e3 * PRECISION * x)
            return next;
        x = next > low && next < high ? next : (low + high) / 2;
    }
    return x;
}

} // namespace

double chdtri(double degrees_of_freedom, double tail)
{
    if (!(tail >= 0 && tail <= 1 && degrees_of_freedom >= 1))
        Fatal_Error("Illegal values fd=%f and y=%f in chdtri().\n", degrees_of_freedom, tail);
    if (tail == 0)
        return std::numeric_limits<double>::max();
    if (tail == 1)
        return 0;
    return 2 * inverse_incomplete_gamma_upper(degrees_of_freedom / 2, tail);
}

} // namespace halcyra
