// The functions that a julia fractal iterates, on complex numbers.
#pragma once

#include <optional>

namespace halcyra {

struct Complex {
    double re = 0, im = 0;
};

// clang-format off
enum class Fractal_Function {
    Exp, Log, Sin, Asin, Cos, Acos, Tan, Atan, Sinh, Asinh, Cosh, Acosh, Tanh, Atanh, Power,
    Sqr, Cube, Reciprocal, // these three have formulas of their own in four dimensions
};
// clang-format on

/// The value of one of the functions up to Power, which alone reads the exponent; none at a pole.
using Complex_Function = std::optional<Complex> (*)(Complex z, Complex exponent);

Complex_Function complex_function(Fractal_Function function);

} // namespace halcyra
