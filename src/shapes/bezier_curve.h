// Bezier curves and nets over any kind of value, and de Casteljau's construction on them.
#pragma once

#include "core/numbers.h"

#include <array>
#include <cstddef>

namespace halcyra {

/// The most control values that a curve has: those of a cubic.
constexpr std::size_t MAX_BEZIER_ORDER = 4;

template <class T, std::size_t ORDER = MAX_BEZIER_ORDER>
using Bezier_Curve = std::array<T, ORDER>;

/// net[i][j], with i along u and j along v: a curve in u whose control values are curves in v.
template <class T, std::size_t U_ORDER = MAX_BEZIER_ORDER, std::size_t V_ORDER = MAX_BEZIER_ORDER>
using Bezier_Net = Bezier_Curve<Bezier_Curve<T, V_ORDER>, U_ORDER>;

enum Patch_Direction { ALONG_U, ALONG_V };

/// A rectangle in the parameter square of a patch, indexed by direction.
using Parameter_Box = std::array<Closed_Range, 2>;

constexpr Parameter_Box WHOLE_PATCH{{{0, 1}, {0, 1}}};

/// What a split at t leaves: the parts over [0, t] and [t, 1], each running from 0 to 1 again.
template <class T>
struct Split {
    T left, right;
};

/// The value a share t of the way from `a` to `b`.
template <class T>
inline T blend(const T& a, const T& b, double t)
{
    return a * (1 - t) + b * t;
}

template <class T, std::size_t ORDER>
inline Bezier_Curve<T, ORDER> blend(const Bezier_Curve<T, ORDER>& a, const Bezier_Curve<T, ORDER>& b, double t)
{
    Bezier_Curve<T, ORDER> between;
    for (std::size_t i = 0; i < ORDER; ++i)
        between[i] = blend(a[i], b[i], t);
    return between;
}

/// One level of the construction: every control value is blended with the next.
template <class T, std::size_t ORDER>
inline Bezier_Curve<T, ORDER - 1> next_level(const Bezier_Curve<T, ORDER>& curve, double t)
{
    Bezier_Curve<T, ORDER - 1> level;
    for (std::size_t i = 0; i + 1 < ORDER; ++i)
        level[i] = blend(curve[i], curve[i + 1], t);
    return level;
}

/// The last level but one: two values on the curve's tangent at t, with the curve's own value between them.
template <class T, std::size_t ORDER>
inline Bezier_Curve<T, 2> tangent_at(const Bezier_Curve<T, ORDER>& curve, double t)
{
    if constexpr (ORDER == 2)
        return curve;
    else
        return tangent_at(next_level(curve, t), t);
}

template <class T, std::size_t ORDER>
inline T value_at(const Bezier_Curve<T, ORDER>& curve, double t)
{
    return next_level(tangent_at(curve, t), t).front();
}

/// The left part is made of the first value of every level, the right part of the last. Each level takes the place of
/// the one before.
template <class T, std::size_t ORDER>
inline Split<Bezier_Curve<T, ORDER>> split_curve(const Bezier_Curve<T, ORDER>& curve, double t)
{
    Split<Bezier_Curve<T, ORDER>> parts;
    Bezier_Curve<T, ORDER> level = curve;
    for (std::size_t size = ORDER; size > 0; --size) {
        parts.left[ORDER - size] = level.front();
        parts.right[size - 1] = level[size - 1];
        for (std::size_t i = 0; i + 1 < size; ++i)
            level[i] = blend(level[i], level[i + 1], t);
    }
    return parts;
}

template <class Net>
inline Split<Net> split_net(const Net& net, Patch_Direction direction, double t)
{
    if (direction == ALONG_U)
        return split_curve(net, t);
    Split<Net> parts;
    for (std::size_t i = 0; i < net.size(); ++i) {
        const auto row = split_curve(net[i], t);
        parts.left[i] = row.left;
        parts.right[i] = row.right;
    }
    return parts;
}

/// What is left of a box when a direction is cut down to `share`, a part of [0, 1].
inline Parameter_Box part_of(Parameter_Box box, Patch_Direction direction, const Closed_Range& share)
{
    const auto [low, high] = box[direction];
    box[direction] = {blend(low, high, share.low), blend(low, high, share.high)};
    return box;
}

/// The part of a patch that lies over a box of parameters.
template <class Net>
struct Sub_Patch {
    Net net;
    Parameter_Box box = WHOLE_PATCH;
};

template <class Net>
inline std::array<Sub_Patch<Net>, 2> halves(const Sub_Patch<Net>& whole, Patch_Direction direction)
{
    const auto [left, right] = split_net(whole.net, direction, 0.5);
    return {{{left, part_of(whole.box, direction, {0, 0.5})}, {right, part_of(whole.box, direction, {0.5, 1})}}};
}

/// The tangents of a net at (u, v), indexed by direction, each as tangent_at gives it.
template <class T, std::size_t U_ORDER, std::size_t V_ORDER>
inline Bezier_Net<T, 2, 2> tangents_at(const Bezier_Net<T, U_ORDER, V_ORDER>& net, double u, double v)
{
    const auto [before, after] = tangent_at(net, u);
    const Bezier_Curve<T, 2> near = tangent_at(before, v), far = tangent_at(after, v);
    return {{{value_at(near, v), value_at(far, v)}, blend(near, far, u)}};
}

} // namespace halcyra
