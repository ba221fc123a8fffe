// The library of functions that a scene calls by name. Each family has a file, which ends in its table.
#pragma once

#include "core/numbers.h"
#include "functions/function.h"

#include <span>
#include <string_view>

namespace halcyra {

/// The names under which compiled expressions and pigments are evaluated.
constexpr std::string_view COMPILED_FUNCTION_NAME = "imp_func";
constexpr std::string_view PIGMENT_FUNCTION_NAME = "iso_pigment";

/// Without regard to case; null for a name that the library lacks.
Builtin_Function Find_Builtin_Function(std::string_view name);

struct Builtin {
    std::string_view name;
    Builtin_Function function;
};

extern const std::span<const Builtin> ALGEBRAIC_BUILTINS;
extern const std::span<const Builtin> SHAPE_BUILTINS;
extern const std::span<const Builtin> FRACTAL_BUILTINS;
extern const std::span<const Builtin> GRID_BUILTINS;

/// The built-in for a formula in x, y, z and the parameters.
template <double Formula(double x, double y, double z, const Parameters& p)>
double formula(const Function& function, const Vector& point)
{
    return Formula(point.x, point.y, point.z, function.params);
}

inline double radius_of(double a, double b, double c = 0)
{
    return length({a, b, c});
}

/// A point of a plane, turned anticlockwise by an angle in degrees.
UV_Vect turned(const UV_Vect& point, double angle);

} // namespace halcyra
