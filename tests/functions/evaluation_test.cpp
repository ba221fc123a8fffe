/*
 * Checks the numeric functions of the scene language through their text form. Bodies are parsed
 * and compared with hand-worked values at one point, their interval bounds are held against
 * sampled values, and malformed bodies must end in a given message. The tests put the same
 * declarations in front of each body, so that a body can call named functions, a built-in with a
 * parameter and a pigment.
 */
#include "core/numbers.h"
#include "parsed_function.h"
#include "textures/noise.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

const std::string DECLARATIONS = R"(
    #declare Half = 0.5;
    #declare Digits = function { 100*x + 10*y + z }
    #declare Reversed = function { Digits(z, y, x) + x }
    #declare Ball = function { "sphere" <1> }
    #declare Ramp = function { pigment { function { x/10 } color_map { [0 rgb 0] [1 rgb <1, 0, 0>] } } }
)";

// A count of zero or less gives an empty string.
std::string repeated(const std::string& text, int times)
{
    std::string result;
    while (times-- > 0)
        result += text;
    return result;
}

TEST(Function, HasTheValueOfItsBodyAtAPoint)
{
    // The values pin down how operators group at x = 2, y = 3, z = 5. Powers group from the left,
    // (2^3)^2 = 64, and a leading minus binds before them, (-2)^2 = 4. In x | y + z the smaller of
    // 2 and 3 is taken first, giving 2 + 5 = 7, while & takes the larger. The sign of % follows
    // the dividend, so -1 * 10 + 1 = -9. sqrt and ln work on magnitudes: 2 + 3 + 9 - 8 + 5 = 11.
    const struct {
        std::string body;
        double at_2_3_5;
    } cases[] = {
        {"y", 3},
        {"x - y - z", -6},
        {"x + y * z ^ 2", 77},
        {"(x + y) * z / 10 / Half", 5},
        {"x ^ y ^ 2", 64},
        {"-x ^ 2", 4},
        {"2 ^ -x - - -y", -2.75},
        {"x | y + z", 7},
        {"z & y - x * 2", 1},
        {"r + s + t + u + v", 0},
        {"min(z, x) * 10 + max(y, min(z, 4))", 24},
        {"sqrt(-4) + ln(-exp(y)) + sqr(y) + cub(-x) + abs(-z)", 11},
        {"sin(x) + 2*cos(x) + 4*tan(x) + 8*atan(x)",
         std::sin(2) + 2 * std::cos(2) + 4 * std::tan(2) + 8 * std::atan(2)},
        {"sinh(x) + 2*cosh(x) + 4*tanh(x)", std::sinh(2) + 2 * std::cosh(2) + 4 * std::tanh(2)},
        {"asin(Half) + 4*acos(Half)", 1.5 * PI},
        {"sinh(asinh(x)) + cosh(acosh(y)) + tanh(atanh(Half))", 5.5},
        {"-7 % 2 * 10 + 7 % -2", -9},
        {"z % 0", 5},
        {"(1e12 + 1) % 2", 1},
        {"Digits(z, Digits(0, 0, x), 1) + Reversed(x, y, z) - x", 521 + 534 - 2},
        {"Digits", 235},
        {"Ball(0, y, 4)", 4},
        {"Ball, <2>", std::sqrt(38) - 2},
        {"7 + Ramp(z, 0, 0)", 7 + 0.5 * 0.996093},
        {"pigment { rgb <0.5, 1, 1> }", (0.5 + 1.0 / 255) * 0.996093},
        {repeated("-", 255) + "x", -2},
        {repeated("(", 256) + "x" + repeated(")", 256), 2},
    };
    // Reversed(2, 3, 5) is Digits(5, 3, 2) + 2 = 534, so a call must not disturb its caller's x.
    // The rows with 255 minus signs and 256 parentheses sit right at the limits: one more of
    // either is an error in the malformed cases.
    for (const auto& [body, value] : cases)
        EXPECT_NEAR(Parsed_Function(body, DECLARATIONS)({2, 3, 5}), value, 1e-7) << body;
}

TEST(Function, BoundsHoldEveryValueInTheBoxAndShrinkWithIt)
{
    // One of the bodies calls noise3d, so the noise is set up before the loop.
    Initialize_Noise();
    // Many bodies have awkward spots inside the sampled boxes: divisors that pass through zero,
    // arguments outside the domain of asin or acosh, and odd, even, negative and fractional
    // powers, whose bounds behave differently around zero.
    for (const char* body : {"-x + y - z",
                             "x * y",
                             "x / y",
                             "x % y",
                             "7 * x % 2",
                             "x % 0",
                             "x | y",
                             "x & y",
                             "min(x, y)",
                             "max(x, y)",
                             "abs(x)",
                             "sqr(x)",
                             "cub(x)",
                             "sqrt(x)",
                             "ln(x)",
                             "exp(x)",
                             "sin(3 * x)",
                             "cos(3 * x)",
                             "tan(2 * x)",
                             "asin(x)",
                             "acos(x)",
                             "atan(x)",
                             "sinh(x)",
                             "cosh(x)",
                             "tanh(x)",
                             "asinh(x)",
                             "acosh(x)",
                             "atanh(x)",
                             "x ^ 2",
                             "x ^ 3",
                             "x ^ 0",
                             "x ^ 16",
                             "x ^ 17",
                             "x ^ -1",
                             "x ^ -2",
                             "x ^ 1.5",
                             "x ^ y",
                             "min(1, max(0, x) * (1 / y))",
                             "noise3d(x, y, z)",
                             "x - Reversed(x * y, z, x)",
                             "1 + Ball(x, y, z)"}) {
        SCOPED_TRACE(body);
        expect_sound_bounds(Parsed_Function(body, DECLARATIONS));
    }
}

TEST(Function, AMalformedBodyGetsAClearError)
{
    // A declared function may stand alone as a whole body, but inside an expression it must be
    // called, hence the error for 1 + Ball. In the last row each F calls the F before it, which
    // builds a chain of 1100 calls.
    std::vector<Message_Case> cases = {
        {"{ }", "float factor expected"},
        {"{ pi }", "float factor expected"},
        {"{ func3d(x, y, z) }", "float factor expected"},
        {"{ sqrt x }", "( expected"},
        {"{ 1 + Ball }", "( expected"},
        {"{ min(x) }", "Too few arguments"},
        {"{ Ball(x, y) }", "Too few arguments"},
        {"{ (x, y) }", "Too many arguments"},
        {"{ (x }", "Mising parenthesis"},
        {"{ x) }", "Too many right parentheses"},
        {"{ x, y }", "No matching right brace in function"},
        {repeated("(", 257) + "x", "Too many right parentheses"},
        {repeated("-", 256) + "x", "Too long function - parser is bored"},
        {repeated("x + ", 128) + "x", "Too long function - parser is bored"},
        {R"({ "IMP_func" })", "cannot be called by name"},
        {R"({ "func_15" } isosurface { function { F } })", "cannot load function."},
        {R"({ x } #declare N = 0; #while (N < 1100) #declare F = function { F(x, y, z) } #declare N = N + 1; #end
            isosurface { function { F } })",
         "levels deep"},
    };
    // Each row holds just what follows the word function, so a row can close the body and go on
    // with further statements.
    for (Message_Case& malformed : cases)
        malformed.scene = DECLARATIONS + "#declare F = function " + malformed.scene;
    expect_errors(cases);
}

} // namespace
} // namespace halcyra
