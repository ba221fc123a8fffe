// Interval arithmetic: the result of each operation holds its value for every choice of arguments within theirs.
// An operation that the standard library lacks for doubles has that form here too.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra {

struct Interval {
    double low, high;

    /// A number stands for the interval that holds it alone.
    constexpr Interval(double value = 0) : low(value), high(value) {}
    constexpr Interval(double lower, double upper) : low(lower), high(upper) {}

    constexpr double width() const { return high - low; }
    constexpr double middle() const { return (low + high) / 2; }
};

constexpr Interval WHOLE_LINE{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};

/// The interval between two numbers in either order.
constexpr Interval between(double a, double b)
{
    return {std::min(a, b), std::max(a, b)};
}

/// The smallest interval that holds both.
constexpr Interval hull(const Interval& a, const Interval& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

constexpr Interval operator-(const Interval& a)
{
    return {-a.high, -a.low};
}

constexpr Interval operator+(const Interval& a, const Interval& b)
{
    return {a.low + b.low, a.high + b.high};
}

constexpr Interval operator-(const Interval& a, const Interval& b)
{
    return {a.low - b.high, a.high - b.low};
}

/// The hull of the products of the bounds.
[[gnu::always_inline]] inline Interval operator*(const Interval& a, const Interval& b)
{
    const auto products = [&](const auto& times) {
        return hull(between(times(a.low, b.low), times(a.low, b.high)),
                    between(times(a.high, b.low), times(a.high, b.high)));
    };
    // An infinite bound stands for finite values without limit, so 0 times it is 0.
    if (std::isfinite(a.width() + b.width())) [[likely]]
        return products([](double p, double q) { return p * q; });
    return products([](double p, double q) { return p == 0 || q == 0 ? 0 : p * q; });
}

inline Interval operator/(const Interval& a, const Interval& b)
{
    return b.low * b.high > 0 ? a * Interval{1 / b.high, 1 / b.low} : WHOLE_LINE;
}

constexpr double smaller(double a, double b)
{
    return std::min(a, b);
}

constexpr double larger(double a, double b)
{
    return std::max(a, b);
}

constexpr Interval smaller(const Interval& a, const Interval& b)
{
    return {std::min(a.low, b.low), std::min(a.high, b.high)};
}

constexpr Interval larger(const Interval& a, const Interval& b)
{
    return {std::max(a.low, b.low), std::max(a.high, b.high)};
}

[[gnu::always_inline]] constexpr Interval abs(const Interval& a)
{
    if (a.high < 0)
        return -a;
    return a.low < 0 ? Interval{0, std::max(-a.low, a.high)} : a;
}

constexpr Interval sqr(const Interval& a)
{
    const Interval size = abs(a);
    return {size.low * size.low, size.high * size.high};
}

// Of an argument that reaches beyond a function's domain, only the part inside counts.
Interval sin(const Interval& a);
Interval cos(const Interval& a);
Interval tan(const Interval& a);
Interval asin(const Interval& a);
Interval acos(const Interval& a);
Interval atan(const Interval& a);
Interval atan2(const Interval& y, const Interval& x);
Interval sinh(const Interval& a);
Interval cosh(const Interval& a);
Interval tanh(const Interval& a);
Interval asinh(const Interval& a);
Interval acosh(const Interval& a);
Interval atanh(const Interval& a);
Interval exp(const Interval& a);
Interval cube(const Interval& a);

// These two take an argument that is nowhere negative. The logarithm of 0 is -1000.
Interval sqrt(const Interval& a);
Interval log(const Interval& a);

/// Such an exponent is worked out by multiplying, which is exact where it can be, and quick.
constexpr bool is_small_whole(double exponent)
{
    return exponent >= 1 && exponent < 16 && exponent == static_cast<int>(exponent);
}

constexpr double whole_power(double base, int factors)
{
    double result = base;
    for (; factors > 1; --factors)
        result *= base;
    return result;
}

constexpr Interval whole_power(const Interval& base, int factors)
{
    const Interval rising = factors % 2 == 0 ? abs(base) : base;
    return between(whole_power(rising.low, factors), whole_power(rising.high, factors));
}

inline double power(double base, double exponent)
{
    return is_small_whole(exponent) ? whole_power(base, static_cast<int>(exponent)) : std::pow(base, exponent);
}

/// Unless the exponent is one whole number, the base counts by its absolute value.
Interval power(const Interval& base, const Interval& exponent);

/// The remainder with the sign of `a`. Dividing by 0 leaves all of `a`.
inline double modulo(double a, double b)
{
    return b == 0 ? a : a - b * std::trunc(a / b);
}

Interval modulo(const Interval& a, const Interval& b);

} // namespace halcyra
