/*
 * Feeds short scene fragments to the expression parser and compares the value, colour, string or
 * transform that comes back. The parse functions are called without arguments and read the current
 * scene text, so parsed installs a fragment, runs one parse function and hands back its result.
 * Tables pair fragments with expected results and print the fragment when they differ. A fragment
 * may open with #declare lines, whose names the expression after them then uses.
 */
#include "core/text.h"
#include "parser/expressions.h"
#include "parser/transform_statements.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {
namespace {

template <class Parser>
auto parsed(Parser parse, const std::string& text)
{
    // Parse reads shared state, so the scene needs a name: an unnamed temporary would be destroyed
    // before the next line ran.
    const Scene_Text scene(text);
    return parse();
}

void expect_values(const std::vector<std::pair<std::string, std::string>>& cases)
{
    for (const auto& [text, expected] : cases) {
        const Expression_Value value = parsed(Parse_Numeric_Value, text);
        std::string components;
        // %g keeps six significant digits, which hides small rounding errors in results such as
        // cos(pi / 3). The joined text also checks the width, since 1 and 1 0 0 differ.
        for (int i = 0; i < value.width; ++i)
            components += formatted(i ? " %g" : "%g", value.components[i]);
        EXPECT_EQ(components, expected) << text;
    }
}

TEST(Expressions, Operators_Bind_And_Widen)
{
    // Division runs from the left, 8 / 4 / 2 = 1, so the first case is 1 + 6 - 1 + 1 = 7. The
    // operators & and | share one level: 1 | 0 & 0 is (1 | 0) & 0 = 0. Values 1e-11 apart count as
    // equal, yet < still tells them apart. Under #version 1.0 the + after (1 + 2) starts a new
    // component.
    expect_values({
        {"1 + 2 * 3 - 8 / 4 / 2 - -1", "7"},
        {"<1, 2, 3> + 1", "2 3 4"},
        {"<1 2> + <1, 2, 3>", "2 4 3"},
        {"2 * u + v + t", "2 1 0 1"},
        {"<1, 2> + z", "1 2"},
        {"(<1, 0, 0> = <1, 0, 1>)", "1 1 0"},
        {"<(1 = 1.00000000001), (1 < 1.00000000001), (1 != 1), (2 >= 2), (2 <= 1)>", "1 1 0 1 0"},
        {"<(1 | 0 & 0), (0 & 0 | 1), (!0.00000000001), (!0.001), (1 + 1 > 1)>", "0 1 1 0 1"},
        {"(1 < 2 ? 0 ? 1 : x : 4)", "1 0 0"},
        {"-1 / 0", "inf"},
        {"1 < 2", "1"},
        {"<1, 2, 3, 4, 5>.transmit + <1, 2>.v * 10", "25"},
        {"#version 1.0; <(1 + 2) + 4>", "3 4"},
    });
    // The period yields the single value 2. Unparenthesised it fills only the first component, but
    // in parentheses it is an ordinary float and spreads over all three.
    EXPECT_EQ(parsed(Parse_Vector, "<1, 2, 3>.y"), (Vector{2, 0, 0}));
    EXPECT_EQ(parsed(Parse_Vector, "(<1, 2, 3>.y)"), (Vector{2, 2, 2}));
    // A scale of 0 becomes 1, and so does the component left out.
    EXPECT_EQ(parsed(Parse_Scale_Vector, "<2, 0>"), (Vector{2, 1, 1}));
    EXPECT_EQ(parsed(Parse_Raw_Float, "-2 * 3"), -2);
}

TEST(Expressions, Functions_Give_Their_Values)
{
    const std::string ball = "#declare Ball = sphere { <0, 0, 5>, 2 } #declare N = x; ";
    // int, div and mod cut towards zero, so int(-0.5) prints as -0 and mod(-7, 2) is -1.
    // Subtracting 2482546000 leaves 388, digits that %g would otherwise round away. A trace that
    // misses returns 0 and also sets N to 0. In the last case the second argument redeclares Ball,
    // and the hit at 5 - 3 = 2 shows that the new sphere is the one traced.
    expect_values({
        {"<int(-1.5), int(-0.5), div(7, -2), mod(-7, 2), int(1e30)>", "-1 0 -3 -1 1e+30"},
        {"<abs(-2), ceil(1.2), floor(-1.2), max(1, 2), min(1, 2)>", "2 2 -2 2 1"},
        {"<sin(pi / 6), cos(pi / 3), tan(radians(45)), degrees(asin(0.5)), degrees(acos(0.5))>", "0.5 0.5 1 30 60"},
        {"<degrees(atan2(1, -1)), log(exp(2)), sqrt(9), pow(2, 5), on + true + yes + off + false + no>",
         "135 2 3 32 3"},
        {R"(<asc(chr(233)), asc(""), strlen("a\n"), strcmp("a", "d"), strcmp("ab", "a")>)", "-23 0 3 -3 98"},
        {R"(<val(" -1.5e1x"), val("+.5"), val("0x10"), val("inf"), file_exists("nowhere")>)", "-15 0.5 0 0 0"},
        {"#declare A = array[2][2.9999999995] <dimensions(A), dimension_size(A, 2), dimension_size(A, 0), defined(A), "
         "defined(B)>",
         "2 3 0 1 0"},
        {"#declare A = seed(0); #declare B = seed(-1); <B, rand(A) * 4294967295, rand(B) * 4294967295 - 2482546000>",
         "1 12345 388"},
        {"vcross(x, y) * vdot(<1, 2, 3>, 1) + vnormalize(<3, 4, 0>) * vlength(<3, 4, 0>)", "3 4 6"},
        {ball + "min_extent(Ball) * 10 + max_extent(Ball)", "-18 -18 37"},
        {ball + "trace(Ball, 0, 7 * z, N) + 10 * N", "0 0 -7"},
        {ball + "trace(Ball, 0, y, N) + N", "0 0 0"},
        {ball + "#macro Grow() #declare Ball = sphere { 5 * z, 3 } 0 #end trace(Ball, Grow(), z)", "0 0 2"},
    });
    EXPECT_THAT(parsed(Parse_Vector, "vrotate(y, <90, 90, 0>)"), is_near({1, 0, 0}));
    EXPECT_THAT(parsed(Parse_Vector, "vaxis_rotate(x, <2, 2, 2>, 120)"), is_near({0, 1, 0}));
}

TEST(Expressions, Splines_Interpolate)
{
    // The points are given out of order and with some commas missing; S is then built from S0, so
    // the copy is tested as well.
    const auto squares = [](const std::string& kind) {
        return "#declare S0 = spline { " + kind + " 2, 4, 0, 0, 4, 16, 1, 1 5 25 } #declare S = spline { S0 } ";
    };
    const std::string samples = "<S(-1), S(0.5), +S(1.5), +S(3), +S(9)>";
    // Outside its points a spline holds the end value: 0 at -1 and 25 at 9. Without a keyword it
    // is linear, giving (4 + 16) / 2 = 10 at 3, and of two keywords the last counts. With two
    // points at 1, the cubic case gives the straight-line value (3 + 5) / 2 = 4.
    expect_values({
        {squares("") + samples, "0 0.5 2.5 10 25"},
        {squares("quadratic_spline") + samples, "0 0.5 2.25 9 25"},
        {squares("linear_spline cubic_spline") + samples, "0 0.5 2.25 9 25"},
        {"#declare S = spline { cubic_spline 0, 0, 1, 0, 2, 0, 3, 8 } (S(1.5))", "-0.5"},
        {"#declare S = spline { cubic_spline 0, 0, 1, 1, 1, 3, 2, 5, 3, 0 } (S(1.5))", "4"},
        {"#declare S = spline { 0, <1, 2, 3> } 0 * x + S(4)", "1 2 3"},
    });
}

TEST(Expressions, Colours_Are_Built_From_Items)
{
    // The five values are red, green, blue, filter and transmit; alpha sets filter. Items after an
    // expression replace single values, so C * 2 has filter 8 until filter 0 overrides it.
    const std::pair<const char*, Colour> cases[] = {
        {"color red 1 green 0.5", {1, 0.5, 0}},
        {"rgb 1 blue 0 alpha 0.5 transmit 0.25", {1, 1, 0, 0.5, 0.25}},
        {"rgbt <1, 0, 0, 0.5>", {1, 0, 0, 0, 0.5}},
        {"rgbf <1, 2, 3>", {1, 2, 3}},
        {"rgb <1, 0, 0, 1, 1>", {1, 0, 0, 1, 1}},
        {"colour <1, 0, 0>", {1, 0, 0}},
        {"#declare C = rgbft <1, 2, 3, 4, 5>; C * 2 filter 0", {2, 4, 6, 0, 10}},
        {"#declare C = rgb <1, 2, 3>; #declare G = C.green; G", {2, 2, 2, 2, 2}},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(parsed(Parse_Colour, text), colour) << text;
}

TEST(Expressions, A_Spline_Call_Fills_The_Width_Of_Its_Place)
{
    const std::string splines = "#declare S = spline { linear_spline 0, <0, 1, 0.5>, 1, <1, 0, 0.5> } "
                                "#declare F = spline { 0, <0, 1, 0.5, 0.25, 0.75>, 1, <1, 0, 0.5, 0.75, 0.25> } "
                                "#declare G = spline { 0, F(0.25) } #declare C = rgb <1, 2, 3>; ";
    // These are the values a quarter of the way along: f has filter 0.25 + 0.25 * 0.5 = 0.375 and
    // transmit 0.75 - 0.25 * 0.5 = 0.625.
    const Colour s = make_colour(0.25, 0.75, 0.5), f = make_colour(0.25, 0.75, 0.5, 0.375, 0.625);
    // The keyword decides how many values the call supplies, and rgbt puts the fourth in transmit.
    // In a comparison or as the argument of abs only the first value, here 0.25, is used.
    const std::pair<const char*, Colour> cases[] = {
        {"rgb S(0.25)", s},
        {"rgbf F(0.25)", make_colour(0.25, 0.75, 0.5, 0.375)},
        {"rgbt F(0.25)", make_colour(0.25, 0.75, 0.5, 0, 0.375)},
        {"rgbft F(0.25)", f},
        {"rgbft G(0)", f},
        {"rgb (S(0.25))", s},
        {"rgb ((S(0.25)))", s},
        {"rgb 2 * S(0.25)", s * 2},
        {"rgb -S(0.25) + 1", make_colour(0.75, 0.25, 0.5)},
        {"rgb x + S(0.25)", make_colour(1.25, 0.75, 0.5)},
        // After an operand with a width of its own, a spline call gives as many values as that.
        {"rgb <1, 0> + S(0.25)", make_colour(1.25, 0.75, 0)},
        {"rgb <1, 0> + (S(0.25))", make_colour(1.25, 0.75, 0)},
        {"rgbf x + F(0.25)", make_colour(1.25, 0.75, 0.5, 0)},
        {"rgbft <1, 0, 0, 0> * 2 + F(0.25)", make_colour(2.25, 0.75, 0.5, 0.375, 0)},
        {"rgb (S(0.25).y)", make_colour(0.75, 0.75, 0.75)},
        {"rgb S(0.75) > 0.5 ? S(0.25) : 0", s},
        {"rgb (S(0.25) < 0.5 ? 1 : 0)", make_colour(1, 1, 1)},
        {"rgb abs(S(0.25))", make_colour(0.25, 0.25, 0.25)},
        // The other ways in which the expression may begin.
        {"rgb C", make_colour(1, 2, 3)},
        {"rgbf x", make_colour(1, 0, 0)},
        {"rgbt (<1, 2, 3, 4>)", make_colour(1, 2, 3, 0, 4)},
        {"rgb 0.5", make_colour(0.5, 0.5, 0.5)},
        {"rgbft 0.5", make_colour(0.5, 0.5, 0.5, 0.5, 0.5)},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(parsed(Parse_Colour, splines + text), colour) << text;
    EXPECT_EQ(parsed(Parse_Vector, splines + "(S(0.25))"), (Vector{0.25, 0.75, 0.5}));
    EXPECT_EQ(parsed(Parse_Vector, splines + "<1, 2> + S(0.25)"), (Vector{1.25, 2.75, 0}));
    EXPECT_EQ(parsed(Parse_Vector, splines + "2 * S(0.25)"), (Vector{0.5, 1.5, 1}));
    EXPECT_EQ(parsed(Parse_UV_Vector, splines + "(S(0.25))"), (UV_Vect{0.25, 0.75}));
}

// Within a condition, a spline call may give several values, a vector within a function's arguments or before a
// period is no part of it, and of the branches of an inner `?:` only the one taken counts.
TEST(Expressions, A_Condition_Is_A_Float_Where_Each_Spline_Call_Is_Read_As_One_Value)
{
    const std::string splines = "#declare S = spline { linear_spline 0, <0, 1, 0.5>, 1, <1, 0, 0.5> } ";
    const Colour s = make_colour(0.25, 0.75, 0.5);
    // The first condition is 0.25 + 2, which is true. In the last two rows the vector x stands in
    // the branch not taken, so the condition is still the float 3.
    const std::pair<const char*, Colour> cases[] = {
        {"rgb (S(0.25) + 2 ? 1 : 0)", make_colour(1, 1, 1)},
        {"rgb (vlength(S(0.25)) ? x : y)", make_colour(1, 0, 0)},
        {"rgb ((<1, 2, 3>).y ? S(0.25) : 0)", s},
        {"rgb ((0 ? x : 3) ? S(0.25) : 0)", s},
        {"rgb ((1 ? 3 : x) ? S(0.25) : 0)", s},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(parsed(Parse_Colour, splines + text), colour) << text;
}

TEST(Expressions, Strings_Are_Built_And_Escaped)
{
    // A negative length pads with zeros, 0005, and a negative precision gives six decimals. Width
    // 3000 needs a result of any length, not a fixed buffer. substr may start one past the end if
    // it takes nothing, and an unknown escape such as \q stays as written.
    const std::pair<const char*, std::string> cases[] = {
        {"concat(str(3.14159, 0, 2), str(5, -4, 0), str(1, 10, -1))", "3.140005  1.000000"},
        {"str(7, 3000, 0)", std::string(2999, ' ') + '7'},
        {R"(concat(substr("abcdef", 2, 3), substr("a", 2, 0), chr(65), chr(0)))", "bcdA"},
        {R"(#declare S = "aB1" concat(strupr(S), strlwr(S)))", "AB1ab1"},
        {R"("\t\\n\'\q\\")", "\t\n'\\q\\"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(parsed(Parse_Escaped_String, text), expected) << text;
}

TEST(Expressions, Transform_Items_Compose_In_Order)
{
    // The point goes from 1 to 2 by the scale, to 3 by T, turns to (0, 3, 0) and moves to (1, 3,
    // 0). The matrix then adds 5 in z; its zero diagonal must act as ones, or x and y would be
    // lost and no inverse would exist.
    const Transform transform = parsed(Parse_Transform_Block,
                                       "#declare T = transform { translate x } { scale 2 T rotate 90 * z transform T "
                                       "matrix <0,0,0, 0,0,0, 0,0,0, 0,0,5> }");
    EXPECT_THAT(transform_point({1, 0, 0}, transform), is_near({1, 3, 5}));
    EXPECT_THAT(inverse_transform_point({1, 3, 5}, transform), is_near({1, 0, 0}));
}

} // namespace
} // namespace halcyra
