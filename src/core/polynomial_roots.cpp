#include "core/polynomial_roots.h"

#include "core/counters.h"
#include "core/numbers.h"
#include "core/sturm_sequence.h"

namespace halcyra {
namespace {

/// Beyond this ratio between a quartic's coefficients its closed form loses too many digits.
constexpr double LARGEST_SPREAD = 1e12;

using Coefficients = std::span<const double>;

void quadratic_roots(double a, double b, double c, Roots& roots)
{
    const double discriminant = b * b - 4 * a * c;
    if (std::abs(discriminant) < EPSILON) {
        roots.add(-b / (2 * a));
    } else if (discriminant > 0) {
        const double s = std::sqrt(discriminant);
        roots.add((-b + s) / (2 * a));
        roots.add((-b - s) / (2 * a));
    }
}

/// t³ + a1·t² + a2·t + a3. With t = x − a1/3 it becomes x³ − 3Q·x + 2R, which has three real roots when Q³ ≥ R².
class Monic_Cubic {
public:
    Monic_Cubic(double a1, double a2, double a3)
        : shift(a1 / 3), Q((a1 * a1 - 3 * a2) / 9), R(((a1 * a1 - 4.5 * a2) * a1 + 13.5 * a3) / 27), Q3(Q * Q * Q)
    {
    }

    /// A triple root (Q = R = 0) counts once.
    bool has_three_roots() const { return Q3 - R * R >= 0 && Q3 > 0; }

    /// Cardano's formula.
    double only_root() const
    {
        const double A = std::pow(std::sqrt(R * R - Q3) + std::abs(R), 1.0 / 3);
        const double x = A == 0 ? 0 : A + Q / A;
        return (R >= 0 ? -x : x) - shift;
    }

    /// The three roots lie on a circle, a third of a turn apart from this angle on.
    double first_angle() const { return safe_acos(R / std::sqrt(Q3)) / 3; }
    double root_at(double angle) const { return -2 * std::sqrt(Q) * std::cos(angle) - shift; }

    double first_root() const { return has_three_roots() ? root_at(first_angle()) : only_root(); }

private:
    double shift, Q, R, Q3;
};

void cubic_roots(Coefficients c, Roots& roots)
{
    const Monic_Cubic cubic(c[1] / c[0], c[2] / c[0], c[3] / c[0]);
    if (!cubic.has_three_roots())
        return roots.add(cubic.only_root());
    const double angle = cubic.first_angle();
    for (const double turn : {0.0, 2 * PI / 3, 4 * PI / 3})
        roots.add(cubic.root_at(angle + turn));
}

/// Ferrari's method: with t = x − e1/4 the quartic becomes x⁴ + p·x² + q·x + r, and a root z of its resolvent cubic
/// splits that into (x² + d1·x + z − d2)(x² − d1·x + z + d2).
void quartic_roots(Coefficients c, Roots& roots)
{
    const double e1 = c[1] / c[0], e2 = c[2] / c[0], e3 = c[3] / c[0], e4 = c[4] / c[0];
    const double e1_2 = e1 * e1;
    const double p = e2 - 0.375 * e1_2;
    const double q = 0.125 * e1_2 * e1 - 0.5 * e1 * e2 + e3;
    const double r = -3.0 / 256 * e1_2 * e1_2 + 0.0625 * e1_2 * e2 - 0.25 * e1 * e3 + e4;
    const double z = Monic_Cubic(-0.5 * p, -r, 0.5 * r * p - 0.125 * q * q).first_root();

    const double d1_squared = 2 * z - p;
    const bool biquadratic = d1_squared < EPSILON;
    if (d1_squared <= -EPSILON || (biquadratic && z * z - r < 0))
        return;
    const double d1 = biquadratic ? std::max(d1_squared, 0.0) : std::sqrt(d1_squared);
    const double d2 = biquadratic ? std::sqrt(z * z - r) : 0.5 * q / d1;

    const double shift = -e1 / 4;
    for (const double sign : {-1.0, 1.0}) {
        const double discriminant = d1 * d1 - 4 * (z + sign * d2);
        if (discriminant >= 0)
            roots.add(sign * 0.5 * (d1 + std::sqrt(discriminant)) + shift);
        if (discriminant > 0)
            roots.add(sign * 0.5 * (d1 - std::sqrt(discriminant)) + shift);
    }
}

bool is_badly_scaled(Coefficients c)
{
    double largest = 0, smallest = std::numeric_limits<double>::infinity();
    for (const double coefficient : c)
        if (coefficient != 0) {
            largest = std::max(largest, std::abs(coefficient));
            smallest = std::min(smallest, std::abs(coefficient));
        }
    return largest / smallest > LARGEST_SPREAD;
}

/// Near zero a polynomial is its last two terms, whose root is their quotient.
bool has_root_near_zero(Coefficients c, double epsilon)
{
    const double linear = c[c.size() - 2];
    return epsilon > 0 && linear != 0 && std::abs(c.back() / linear) < epsilon;
}

int order_of(Coefficients c)
{
    return static_cast<int>(c.size()) - 1;
}

} // namespace

Roots Find_Polynomial_Roots(std::span<const double> coefficients, bool sturm, double epsilon, double largest)
{
    count(Counter::Roots_Tested);
    Coefficients c = coefficients;
    while (order_of(c) > 0 && std::abs(c.front()) < EPSILON)
        c = c.subspan(1);

    sturm = sturm || order_of(c) > 4;
    if (order_of(c) >= 3 && has_root_near_zero(c, epsilon)) {
        count(Counter::Roots_Eliminated);
        c = c.first(c.size() - 1);
    }

    Roots roots;
    const int order = order_of(c);
    if (order == 1)
        roots.add(-c[1] / c[0]);
    else if (order == 2)
        quadratic_roots(c[0], c[1], c[2], roots);
    else if (order == 3 && !sturm)
        cubic_roots(c, roots);
    else if (order == 4 && !sturm && !is_badly_scaled(c))
        quartic_roots(c, roots);
    else if (order > 0)
        sturm_roots(c, largest, roots);
    return roots;
}

} // namespace halcyra
