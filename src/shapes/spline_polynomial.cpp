#include "shapes/spline_polynomial.h"

#include <utility>

namespace halcyra {
namespace {

// All as shares of the greatest coefficient.
constexpr double NEGLIGIBLE_TERM = 1e-10;
constexpr double WEAK_LEADING_TERM = 1e-3; ///< the closed forms divide by it, and lose most of their digits
constexpr double JOINT_TOLERANCE = 1e-7;

constexpr int MAX_NEWTON_STEPS = 50;
constexpr double ROOT_PRECISION = 1e-12;

double greatest_size(std::span<const double> K)
{
    double greatest = 0;
    for (const double coefficient : K)
        greatest = std::max(greatest, std::abs(coefficient));
    return greatest;
}

double value_at(std::span<const double> K, double t)
{
    double value = 0;
    for (std::size_t i = K.size(); i-- > 0;)
        value = value * t + K[i];
    return value;
}

} // namespace

Roots inner_roots(std::span<const double> K, bool sturm, double epsilon)
{
    // A root at 0 is divided out, since it would hide the next from the Sturm search.
    const double scale = greatest_size(K);
    while (K.size() > 2 && std::abs(K.front()) < NEGLIGIBLE_TERM * scale)
        K = K.subspan(1);
    while (K.size() > 2 && std::abs(K.back()) < NEGLIGIBLE_TERM * scale)
        K = K.first(K.size() - 1);
    Roots roots;
    if (!std::isnormal(scale))
        return roots;

    // The solver's tolerances are absolute, and a shape may be of any size.
    std::array<double, MAX_POLYNOMIAL_ORDER + 1> scaled;
    std::transform(K.rbegin(), K.rend(), scaled.begin(), [scale](double coefficient) { return coefficient / scale; });
    sturm = sturm || std::abs(scaled.front()) < WEAK_LEADING_TERM;
    for (const double t : Find_Polynomial_Roots(std::span(scaled).first(K.size()), sturm, epsilon, 1))
        if (Open_Range{0, 1}.contains(t))
            roots.add(t);
    std::ranges::sort(roots);
    return roots;
}

/// The solver only proposes places. The signs between them decide, which keeps the count of crossings right where it
/// takes a touch for a root or rounds one across a joint.
Roots zero_crossings(std::span<const double> K, double at_0, double at_1, bool sturm)
{
    const Roots roots = inner_roots(K, sturm, 0);
    const double near_zero = JOINT_TOLERANCE * greatest_size(K);
    Roots crossings;
    bool negative = at_0 < 0;
    for (std::size_t i = 0; i <= roots.size(); ++i) {
        const double t = i > 0 ? roots[i - 1] : 0, next = i < roots.size() ? roots[i] : 1;
        const bool was_negative = std::exchange(negative, value_at(K, (t + next) / 2) < 0);
        if (negative != was_negative && (i > 0 || std::abs(at_0) < near_zero))
            crossings.add(t);
    }
    if (negative != (at_1 < 0) && std::abs(at_1) < near_zero)
        crossings.add(1);
    return crossings;
}

double only_crossing(std::span<const double> K, Closed_Range range, bool starts_negative)
{
    double t = (range.low + range.high) / 2;
    for (int i = 0; i < MAX_NEWTON_STEPS; ++i) {
        double value = 0, slope = 0;
        for (std::size_t power = K.size(); power-- > 0;) {
            slope = slope * t + value;
            value = value * t + K[power];
        }
        ((value < 0) == starts_negative ? range.low : range.high) = t;
        const double newton = t - value / slope;
        const double previous = std::exchange(t, range.contains(newton) ? newton : (range.low + range.high) / 2);
        if (std::abs(t - previous) < ROOT_PRECISION)
            break;
    }
    return t;
}

} // namespace halcyra
