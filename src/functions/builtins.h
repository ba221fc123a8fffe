// The library of functions that a scene calls by name. Each family has a file, which ends in its table.
#pragma once

#include "core/numbers.h"
#include "functions/function.h"

#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace halcyra {

/// The names under which compiled expressions and pigments are evaluated.
constexpr std::string_view COMPILED_FUNCTION_NAME = "imp_func";
constexpr std::string_view PIGMENT_FUNCTION_NAME = "iso_pigment";

/// Works out, from a function's parameters, what each of its evaluations reads.
using Builtin_Derivation = void (*)(Function&);

struct Builtin_Forms {
    Builtin_Function at_point;
    Builtin_Bounds over_box;
    Builtin_Derivation derive; ///< null where the parameters are read as they stand

    constexpr Builtin_Forms(Builtin_Function point_form, Builtin_Bounds box_form = nullptr,
                            Builtin_Derivation derivation = nullptr)
        : at_point(point_form), over_box(box_form), derive(derivation)
    {
    }
};

struct Builtin {
    std::string_view name;
    Builtin_Forms forms;
};

/// Without regard to case; null for a name that the library lacks.
const Builtin_Forms* Find_Builtin_Function(std::string_view name);

extern const std::span<const Builtin> ALGEBRAIC_BUILTINS;
extern const std::span<const Builtin> SHAPE_BUILTINS;
extern const std::span<const Builtin> FRACTAL_BUILTINS;
extern const std::span<const Builtin> GRID_BUILTINS;

/// The built-in for a formula in x, y, z and the parameters. One that is written for any kind of number, as a generic
/// lambda, gives bounds over a box too.
template <auto Formula>
constexpr Builtin_Forms formula = [] {
    Builtin_Forms forms(
        [](const Function& function, const Vector& at) { return Formula(at.x, at.y, at.z, function.params); });
    if constexpr (std::is_invocable_v<decltype(Formula), Interval, Interval, Interval, Parameters>)
        forms.over_box = [](const Function& function, const Interval& x, const Interval& y, const Interval& z) {
            return Formula(x, y, z, function.params);
        };
    return forms;
}();

template <class Number>
Number r2(Number a, Number b, Number c)
{
    return sqr(a) + sqr(b) + sqr(c);
}

template <class Number>
Number radius_of(Number a, Number b, Number c = 0)
{
    using std::sqrt;
    return sqrt(r2(a, b, c));
}

/// A point of a plane, turned anticlockwise by an angle in degrees.
template <class Number>
std::pair<Number, Number> turned(Number u, Number v, double angle)
{
    constexpr double RADIANS_PER_DEGREE = 0.01745329251994;
    if (angle == 0)
        return {u, v};
    const double cosine = std::cos(angle * RADIANS_PER_DEGREE);
    const double sine = std::sin(angle * RADIANS_PER_DEGREE);
    return {u * cosine - v * sine, u * sine + v * cosine};
}

} // namespace halcyra
