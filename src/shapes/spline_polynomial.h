// Polynomials in a parameter that runs from 0 to 1, as the pieces of a spline are: their algebra and their roots.
#pragma once

#include "core/counters.h"
#include "core/numbers.h"
#include "core/polynomial_roots.h"
#include "shapes/bezier_curve.h"

#include <array>
#include <functional>

namespace halcyra {

/// K[i] belongs to tⁱ. The values may be numbers or vectors.
template <int ORDER, class Value = double>
struct Polynomial {
    std::array<Value, ORDER + 1> K{};

    Value operator()(double t) const
    {
        Value value = K[ORDER];
        for (int i = ORDER - 1; i >= 0; --i)
            value = value * t + K[i];
        return value;
    }

    Polynomial<ORDER - 1, Value> derivative() const
    {
        Polynomial<ORDER - 1, Value> result;
        for (int i = 1; i <= ORDER; ++i)
            result.K[i - 1] = K[i] * i;
        return result;
    }

    /// Without the terms above a lower order.
    template <int LOWER>
    Polynomial<LOWER, Value> truncated() const
    {
        Polynomial<LOWER, Value> result;
        std::copy_n(K.begin(), LOWER + 1, result.K.begin());
        return result;
    }

    /// The polynomial whose values are a linear function of this one's, such as one of their components.
    template <class Linear>
    auto mapped(const Linear& function) const
    {
        Polynomial<ORDER, std::remove_cvref_t<std::invoke_result_t<Linear, Value>>> result;
        for (int i = 0; i <= ORDER; ++i)
            result.K[i] = std::invoke(function, K[i]);
        return result;
    }

    friend Polynomial operator+(Polynomial p, const Value& constant)
    {
        p.K[0] = p.K[0] + constant;
        return p;
    }
    friend Polynomial operator-(const Polynomial& p, const Value& constant) { return p + -constant; }
    friend Polynomial operator*(double factor, const Polynomial& p)
    {
        return p.mapped([factor](const Value& value) { return factor * value; });
    }
};

template <int M, int N>
Polynomial<std::max(M, N)> operator+(const Polynomial<M>& p, const Polynomial<N>& q)
{
    Polynomial<std::max(M, N)> sum;
    std::ranges::copy(p.K, sum.K.begin());
    for (int i = 0; i <= N; ++i)
        sum.K[i] += q.K[i];
    return sum;
}

template <int M, int N>
auto operator-(const Polynomial<M>& p, const Polynomial<N>& q)
{
    return p + -1 * q;
}

template <int M, int N>
Polynomial<M + N> operator*(const Polynomial<M>& p, const Polynomial<N>& q)
{
    Polynomial<M + N> product;
    for (int i = 0; i <= M; ++i)
        for (int j = 0; j <= N; ++j)
            product.K[i + j] += p.K[i] * q.K[j];
    return product;
}

template <int ORDER>
Polynomial<2 * ORDER> sqr(const Polynomial<ORDER>& p)
{
    return p * p;
}

/// The control values of the same curve in Bézier form. It stays within their convex hull.
template <int ORDER, class Value>
std::array<Value, ORDER + 1> control_values(const Polynomial<ORDER, Value>& p)
{
    static constexpr auto INVERSE_BINOMIALS = [] {
        std::array<double, ORDER + 1> row{1};
        for (int i = 1; i <= ORDER; ++i)
            row[i] = row[i - 1] * i / (ORDER + 1 - i);
        return row;
    }();
    std::array<Value, ORDER + 1> values;
    for (int i = 0; i <= ORDER; ++i)
        values[i] = p.K[i] * INVERSE_BINOMIALS[i];
    for (int pass = 1; pass <= ORDER; ++pass)
        for (int i = ORDER; i >= pass; --i)
            values[i] = values[i] + values[i - 1];
    return values;
}

/// The roots between 0 and 1, ascending, of the polynomial with the coefficients K.
Roots inner_roots(std::span<const double> K, bool sturm, double epsilon);

/// The t in [0, 1], ascending, at which such a polynomial turns negative or ceases to be.
///
/// The caller gives the values at 0 and 1. Where two pieces of a spline are given the same value at their joint, a
/// crossing there is found in exactly one of them, and a touch in both or neither.
Roots zero_crossings(std::span<const double> K, double at_0, double at_1, bool sturm);

/// The one t in a range at which a polynomial changes its sign, by Newton's method kept within that range.
double only_crossing(std::span<const double> K, Closed_Range range, bool starts_negative);

/// Halves a polynomial's Bézier form over a range until each part's control values change their sign at most once.
template <std::size_t SIZE>
void isolate_crossings(std::span<const double> K, const Bezier_Curve<double, SIZE>& values, const Closed_Range& range,
                       Roots& crossings)
{
    constexpr double NARROWEST_RANGE = 1e-12;
    int changes = 0;
    for (std::size_t i = 1; i < SIZE; ++i)
        changes += (values[i] < 0) != (values[i - 1] < 0);
    if (changes > 1 && range.high - range.low > NARROWEST_RANGE) {
        const auto [left, right] = split_curve(values, 0.5);
        const double middle = (range.low + range.high) / 2;
        isolate_crossings(K, left, {range.low, middle}, crossings);
        isolate_crossings(K, right, {middle, range.high}, crossings);
    } else if (changes % 2 == 1) {
        crossings.add(only_crossing(K, range, values.front() < 0));
    }
}

/// As zero_crossings, for crossings so close together that the root solver would take them for a touch.
template <int ORDER>
Roots close_zero_crossings(const Polynomial<ORDER>& p, double at_0, double at_1)
{
    count(Counter::Roots_Tested);
    auto values = control_values(p);
    values.front() = at_0;
    values.back() = at_1;
    Roots crossings;
    isolate_crossings(p.K, values, {0, 1}, crossings);
    return crossings;
}

inline Closed_Range range_of(std::initializer_list<double> values)
{
    return {std::min(values), std::max(values)};
}

inline Closed_Range joined(const Closed_Range& a, const Closed_Range& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

/// The values that a cubic takes on its way to `at_1`.
inline Closed_Range value_range(const Polynomial<3>& p, double at_1)
{
    Closed_Range range = range_of({p.K[0], at_1});
    for (const double t : inner_roots(p.derivative().K, false, 0))
        range = joined(range, {p(t), p(t)});
    return range;
}

} // namespace halcyra
