// The formulas fix the branch of each inverse function, and with it the shape of the fractal. The standard library
// takes other branches.
#include "shapes/complex_functions.h"

#include "core/numbers.h"

#include <array>

namespace halcyra {
namespace {

constexpr Complex ONE{1, 0}, I{0, 1};
constexpr double SMALLEST_EXPONENT = -690; // below which a power counts as 0

// clang-format off
Complex operator+(Complex a, Complex b) { return {a.re + b.re, a.im + b.im}; }
Complex operator-(Complex a, Complex b) { return {a.re - b.re, a.im - b.im}; }
Complex operator*(Complex a, Complex b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
Complex operator/(Complex a, double k)  { return {a.re / k, a.im / k}; }
// Multiplies by the conjugate of b, which leaves a real divisor.
Complex operator/(Complex a, Complex b) { return a * Complex{b.re, -b.im} / (sqr(b.re) + sqr(b.im)); }
// clang-format on

double modulus(Complex z)
{
    return std::sqrt(sqr(z.re) + sqr(z.im));
}

/// In (−π, π]: adding 0 turns a negative zero into a positive one.
double argument(Complex z)
{
    return std::atan2(z.im + 0.0, z.re + 0.0);
}

Complex polar(double radius, double angle)
{
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

Complex ln(Complex z)
{
    return {std::log(modulus(z)), argument(z)};
}

// Halving the argument keeps the result's angle in (−π/2, π/2]: −4 has modulus 4 and argument π,
// which gives 2i.
Complex root(Complex z)
{
    return polar(std::sqrt(modulus(z)), argument(z) / 2);
}

// Dividing by i is multiplying by −i: (a + bi) / i = b − ai.
Complex over_i(Complex z)
{
    return {z.im, -z.re};
}

using Value = std::optional<Complex>;

Value unless_pole(Complex numerator, double denominator)
{
    return denominator == 0 ? Value() : numerator / denominator;
}

// The exponent has a default because cfn_atan calls this with one argument.
Value cfn_atanh(Complex z, Complex = {})
{
    if (z.re == 0)
        return Complex{0, std::atan(z.im)};
    // At 1 the quotient below would divide by 0, and at −1 its logarithm would be that of 0.
    if (z.im == 0 && std::abs(z.re) == 1)
        return std::nullopt;
    // For z = 2 the quotient is −3 with an imaginary part of −0. argument() makes that +0, so the
    // angle is π and the result about 0.549 + 1.571i.
    return ln((ONE + z) / (ONE - z)) / 2;
}

Value cfn_atan(Complex z, Complex)
{
    if (z.im == 0)
        return Complex{std::atan(z.re), 0};
    // Uses atan(iy) = i·atanh(y). At i and −i, where atanh has no value, the fallback makes the
    // result z itself.
    if (z.re == 0)
        return I * cfn_atanh({z.im, 0}).value_or(Complex{z.im, 0});
    return I * ln((ONE - I * z) / (ONE + I * z)) / 2;
}

Value cfn_pow(Complex z, Complex exponent)
{
    // The logarithm of 0 is infinite, so 0 to any power, even 0, is set to 0 here.
    if (z.re == 0 && z.im == 0)
        return Complex{};
    // For z = i and exponent 2, ln z is iπ/2, the product is iπ and the result is −1.
    const Complex logarithm = exponent * ln(z);
    return polar(logarithm.re < SMALLEST_EXPONENT ? 0 : std::exp(logarithm.re), logarithm.im);
}

using std::cos, std::cosh, std::sin, std::sinh;

// clang-format off
Value cfn_exp(Complex z, Complex)   { return polar(std::exp(z.re), z.im); }
Value cfn_log(Complex z, Complex)   { return ln(z); }
Value cfn_sin(Complex z, Complex)   { return Complex{sin(z.re) * cosh(z.im), cos(z.re) * sinh(z.im)}; }
Value cfn_cos(Complex z, Complex)   { return Complex{cos(z.re) * cosh(z.im), -sin(z.re) * sinh(z.im)}; }
Value cfn_sinh(Complex z, Complex)  { return Complex{sinh(z.re) * cos(z.im), cosh(z.re) * sin(z.im)}; }
Value cfn_cosh(Complex z, Complex)  { return Complex{cosh(z.re) * cos(z.im), sinh(z.re) * sin(z.im)}; }
// The denominator is 0 only where cos(2x) is −1 and y is 0, as at x = π/2.
Value cfn_tan(Complex z, Complex)   { return unless_pole({sin(2 * z.re), sinh(2 * z.im)}, cos(2 * z.re) + cosh(2 * z.im)); }
Value cfn_tanh(Complex z, Complex)  { return unless_pole({sinh(2 * z.re), sin(2 * z.im)}, cosh(2 * z.re) + cos(2 * z.im)); }
Value cfn_asin(Complex z, Complex)  { return over_i(ln(I * z + root(ONE - z * z))); }
// Shares its logarithm with acosh. For z = 0 the root of −1 is i, ln(i) is iπ/2, and dividing by i
// gives π/2.
Value cfn_acos(Complex z, Complex)  { return over_i(ln(z + root(z * z - ONE))); }
Value cfn_asinh(Complex z, Complex) { return ln(z + root(z * z + ONE)); }
Value cfn_acosh(Complex z, Complex) { return ln(z + root(z * z - ONE)); }
// clang-format on

/// In the order of Fractal_Function.
constexpr std::array<Complex_Function, 15> Complex_Function_Table{
    cfn_exp,  cfn_log,   cfn_sin,  cfn_asin,  cfn_cos,  cfn_acos,  cfn_tan, cfn_atan,
    cfn_sinh, cfn_asinh, cfn_cosh, cfn_acosh, cfn_tanh, cfn_atanh, cfn_pow,
};

} // namespace

// The function must not come after Power: the table ends there, and Sqr, Cube and Reciprocal would
// index past it.
Complex_Function complex_function(Fractal_Function function)
{
    return Complex_Function_Table[static_cast<std::size_t>(function)];
}

} // namespace halcyra
