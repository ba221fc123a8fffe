// Small tools for scalars.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <numbers>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace halcyra {

constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 2 * PI;

/// What counts as zero wherever an algorithm has no tolerance of its own.
constexpr double EPSILON = 1e-10;

constexpr double sqr(double value)
{
    return value * value;
}

constexpr double cube(double value)
{
    return value * value * value;
}

/// Rises from 0 to 1 as `t` does, and is level at both ends.
constexpr double smooth_step(double t)
{
    return (3 - 2 * t) * t * t;
}

constexpr double radians(double angle)
{
    return angle * (PI / 180);
}

/// The arc cosine and arc sine of a value that rounding may have pushed just beyond ±1.
inline double safe_acos(double cosine)
{
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

inline double safe_asin(double sine)
{
    return std::asin(std::clamp(sine, -1.0, 1.0));
}

/// The one way from a real to an integer: towards zero, saturating at the type's limits, and 0 for NaN.
template <std::integral Integer = int>
constexpr Integer to_integer(double value)
{
    using Limits = std::numeric_limits<Integer>;
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value > static_cast<double>(Limits::min()))
        return static_cast<Integer>(value);
    return value < 0 ? Limits::min() : 0;
}

/// Two doubles that one instruction works on together.
using Double_Pair [[gnu::vector_size(2 * sizeof(double))]] = double;

/// std::min in each lane: of equal values, or where one is NaN, the first.
[[gnu::always_inline]] inline Double_Pair pair_min(Double_Pair a, Double_Pair b)
{
#if defined(__SSE2__)
    return _mm_min_pd(b, a);
#else
    return Double_Pair{std::min(a[0], b[0]), std::min(a[1], b[1])};
#endif
}

/// std::max in each lane: of equal values, or where one is NaN, the first.
[[gnu::always_inline]] inline Double_Pair pair_max(Double_Pair a, Double_Pair b)
{
#if defined(__SSE2__)
    return _mm_max_pd(b, a);
#else
    return Double_Pair{std::max(a[0], b[0]), std::max(a[1], b[1])};
#endif
}

/// to_integer of two reals at once.
inline std::array<int, 2> to_integers(Double_Pair value)
{
    using Limits = std::numeric_limits<int>;
    using Integer_Pair [[gnu::vector_size(2 * sizeof(int))]] = int;
    value = pair_max(pair_min(value, Double_Pair{} + Limits::max()), Double_Pair{} + Limits::min());
    const auto integers = __builtin_convertvector(value == value ? value : Double_Pair{}, Integer_Pair);
    return {integers[0], integers[1]};
}

/// Of a real without a fraction, of any sign and size.
constexpr bool is_odd(double whole)
{
    return whole < 0x1p53 && (to_integer<long long>(whole) & 1) != 0;
}

/// The reals strictly between two bounds. NaN lies in no range.
struct Open_Range {
    double low, high;

    constexpr bool contains(double value) const { return value > low && value < high; }
};

/// The reals between two bounds, both included.
struct Closed_Range {
    double low, high;

    constexpr bool contains(double value) const { return value >= low && value <= high; }
};

} // namespace halcyra
