/*
 * Parses short scene texts into pigments and compares pattern values, or points moved by warps,
 * with numbers worked out by hand. The text goes through pigment_from, which also fills the noise
 * tables, and then to Evaluate_TPat for a value or to Warp_Point for a point. A Pattern_Hit is
 * passed only where slope has to read a surface normal. One further test feeds in senseless values
 * and asks merely for finite colours and unit normals.
 */
#include "core/numbers.h"
#include "surface_text.h"

namespace halcyra {
namespace {

void expect_values(const std::vector<Sample_Case<double>>& cases, const Pattern_Hit* hit = nullptr)
{
    for (const auto& [text, point, expected] : cases)
        EXPECT_NEAR(Evaluate_TPat(pigment_from(text), point, hit), expected, 1e-6) << text << " at " << point;
}

TEST(Pattern, ClosedForms)
{
    // Checker adds the floors of the coordinates: (-1.5, -0.5, 2) gives -2 - 1 + 2 = -1, which is
    // odd, hence 1. For brick, 1 is brick and 0 is mortar; the joint near x = 7.8 in the course at
    // y = 1 moves to x = 3.8 at y = 4, half a brick along.
    expect_values({
        {"checker", {-0.0005, 0, 0}, 0},
        {"checker", {-0.002, 0, 0}, 1},
        {"checker", {-1.5, -0.5, 2}, 1},
        {"hexagon", {0, 0, 0}, 0},
        {"hexagon", {0.5, 0, 1}, 1},
        {"hexagon", {1.2, 0, 0}, 2},
        {"brick", {2, 1, 1}, 1},
        {"brick", {2, 2.8, 1}, 0},
        {"brick", {7.8, 1, 1}, 0},
        {"brick", {7.8, 4, 1}, 1},
        {"brick", {3.8, 4, 1}, 0},
        {"brick mortar 0.1", {3.8, 4, 1}, 1},
        {"brick brick_size 2", {1.8, 1, 1.2}, 0},
        {"radial", {0.0005, 5, -0.0005}, 0.25},
        {"radial", {0, 0, 1}, 0.75},
        {"radial", {1, 0, 0}, 1},
        {"radial", {0, 0, -1}, 0.24999},
        {"mandel 10", {0, 0, 0}, 1},
        {"mandel 10", {1, 0, 0}, 0.1},
        {"mandel 1e9", {0, 0, 0}, 1},
        {"gradient <5, -1, 0>", {-0.25, 1.5, 0.1}, 0.75},
        {"onion", {0, 0.9, 1.2}, 0.5},
        {"leopard", {PI / 2, PI / 2, 0}, 4.0 / 9},
        {"planar", {7, -0.25, 7}, 0.75},
        {"spherical", {0.3, 0.4, 0}, 0.5},
        {"boxed", {0.3, -0.4, 0.1}, 0.6},
        {"cylindrical", {0.3, 9, 0.4}, 0.5},
        {"marble", {0.2, 0, 0}, 0.4},
        {"wood", {0.12, 0.16, 5}, 0.4},
        {"spiral1 2 ramp_wave", {0.1, 0, 0.2}, 0.8},
        {"spiral2 1 ramp_wave", {0.1, 0, 0}, 0.9},
        {"quilted control0 0 control1 0", {1, 0.5, 0.5}, 0.5 * 0.125 * 1.154700538 / 3},
        {"function { x * y }", {0.5, 2.5, 0}, 0.25},
    });
}

TEST(Pattern, FrequencyPhaseAndWaves)
{
    const Vector quarter{0.25, 0, 0};
    // The wave works on the fraction of value × frequency + phase: 0.25 × 2 + 0.1 = 0.6, and -0.25
    // wraps to 0.75. A frequency of 0 leaves the value alone and ignores the phase. A second
    // poly_wave without a number keeps the exponent 0.5.
    expect_values({
        {"gradient x frequency -1", quarter, 0.75},
        {"gradient x frequency 2 phase 0.1", quarter, 0.6},
        {"gradient x frequency 0 phase 0.1", quarter, 0.25},
        {"gradient x sine_wave", quarter, 1},
        {"gradient x triangle_wave", quarter, 0.5},
        {"gradient x scallop_wave", quarter, std::sqrt(0.5)},
        {"gradient x cubic_wave", quarter, 0.15625},
        {"gradient x poly_wave 0.5 poly_wave", quarter, 0.5},
    });
}

TEST(Pattern, NoisyFormulas)
{
    // The expected values below call the noise functions before the first pigment_from, so the
    // tables have to be filled here.
    Initialize_Noise();
    const Vector p{0.3, 0.15, -0.4};
    const double turbulence = Turbulence(p, {});
    // Turbulence is a term added to the value in marble and agate, but moves the point in bozo.
    // The crackle offset of 1000 dwarfs the distance to the nearest point, which leaves 1000 ×
    // 1e-4 = 0.1.
    expect_values({
        {"dents", p, std::pow(Noise(p), 3)},
        {"marble ramp_wave turbulence 0.2", p, 0.3 + 0.2 * turbulence},
        {"bozo turbulence 0.2", p, Noise(p + 0.2 * Vector_Turbulence(p, {}))},
        {"agate agate_turb 2", p, std::pow(0.5 + 0.5 * sine_lookup(2.6 * turbulence - 0.44), 0.77)},
        {"crackle offset 1000 form <1e-4, 0, 0>", p, 0.1},
    });
}

TEST(Pattern, SlopeReadsTheHit)
{
    const Pattern_Hit hit{.PNormal = {0.8, 0.6, 0}};
    // A normal with y = 0.6 gives the slope (1 + 0.6) / 2 = 0.8. The lengths of the two vectors
    // are their weights, so 1 and 3 become 0.25 and 0.75. With a zero altitude vector the slope
    // range has no effect: 0.8 stays 0.8, while the last case maps it to (0.8 - 0.5) / 0.5 = 0.6.
    expect_values(
        {
            {"slope <0, 2, 0>", {}, 0.8},
            {"slope y, 0, <0.5, 1>, <0, 1>", {}, 0.8},
            {"slope y, <0, 0, -3>", {0, 0, -0.4}, 0.25 * 0.8 + 0.75 * 0.4},
            {"slope y, y, <0.5, 1>, <10, 20>", {0, 12, 0}, 0.5 * 0.6 + 0.5 * 0.2},
        },
        &hit);
    expect_values({{"slope y", {}, 0}});
}

TEST(Pattern, SenselessValuesGiveADefinedColourAndNormal)
{
    for (const char* const text :
         {"mandel 0", "bozo warp { spherical orientation 0 }", "agate turbulence 1e300 lambda 1e30", "crackle metric 0",
          "brick brick_size 0", "hexagon scale 1e-300", "wood turbulence 1 warp { repeat 1e-60 * x }",
          "function { 1 / (x - x) } sine_wave", "crackle solid warp { planar 0, 1 }", "ripples frequency 1e300"})
        for (const Vector& point : {Vector{}, Vector{1, -2, 3}, uniform_vector(-1e300)}) {
            EXPECT_TRUE(is_finite(rgb_at(pigment_from(text), point))) << text;
            // A NaN also fails this comparison, so it covers undefined normals as well as wrong
            // lengths.
            EXPECT_NEAR(length(Perturb_Normal({0, 1, 0}, normal_from(text), point, nullptr)), 1, 1e-9) << text;
        }
}

TEST(Warp, MovesThePoint)
{
    // Transformations are undone from last to first: for "translate x scale 2", x = 4 becomes 2
    // and then 1. The first black hole pushes by (1 - 0.5)² × 0.5 = 0.125, from 0.5 to 0.625. In
    // the last case 1e9 / 1e-9 would be 1e18, but the result is held at 1e17.
    const std::vector<Sample_Case<Vector>> cases{
        {"warp { repeat 2 * x flip x }", {3.5, 1, 0}, {0.5, 1, 0}},
        {"warp { repeat 2 * x flip <1, 1, 0> offset z }", {-0.5, 1, 0}, {0.5, -1, -1}},
        {"warp { black_hole 0, 1 }", {0.5, 0, 0}, {0.625, 0, 0}},
        {"warp { black_hole 0, 1 inverse falloff 1 strength 0.5 }", {0.5, 0, 0}, {0.375, 0, 0}},
        {"warp { black_hole 0, 1 type 1 }", {0.5, 0, 0}, {0.5, 0, 0}},
        {"warp { black_hole 0, 1 repeat x }", {-2.5, 0, 0}, {-2.375, 0, 0}},
        {"warp { cylindrical }", {0, 5, 1}, {0.25, 5, 1}},
        {"warp { cylindrical dist_exp 2 orientation 3 * x }", {0, 5, -2}, {2, 5, -3}},
        {"warp { spherical }", {-1, 1, 0}, {0.5, 0.75, std::sqrt(2)}},
        {"warp { toroidal major_radius 2 }", {0, 0.5, 2}, {0.25, 0.75, 0.5}},
        {"warp { planar y, 7 }", {1, 2, 3}, {1, -7, 2}},
        {"translate x scale 2", {4, 2, 0}, {1, 1, 0}},
        {"scale 2 warp { repeat x } translate 0.25 * x", {1.75, 0, 0}, {0.25, 0, 0}},
        {"scale 1e-9", {1e9, 0, 0}, {1e17, 0, 0}},
    };
    for (const auto& [text, point, expected] : cases)
        EXPECT_THAT(Warp_Point(point, pigment_from("bozo " + text)), is_near(expected)) << text;
}

TEST(Warp, ClassicTurbulenceComesLastAndChildrenStopAtAReset)
{
    const Vector point{0.3, 0.6, 0.9};
    const auto moved = [&](const std::string& text, Warp_Reach reach = Warp_Reach::All) {
        return Warp_Point(point, pigment_from(text), reach);
    };
    // Turbulence outside a warp block acts on the point after the scale is undone, wherever it is
    // written, and 20 octaves count as 10.
    EXPECT_EQ(moved("bozo scale 2 turbulence 1 octaves 20"), moved("bozo warp { turbulence 1 octaves 10 } scale 2"));
    EXPECT_NE(moved("bozo scale 2 turbulence 1"), moved("bozo scale 2 warp { turbulence 1 }"));
    // Marble adds turbulence to its value instead, so the point must stay put.
    EXPECT_EQ(moved("marble turbulence 1"), point);
    // Going backwards, the scale of 2 is undone and the reset then ends the walk, before the scale
    // of 5 and the turbulence.
    EXPECT_EQ(moved("bozo scale 5 warp { reset_children } scale 2 turbulence 1", Warp_Reach::Children), point / 2);
}

} // namespace
} // namespace halcyra
