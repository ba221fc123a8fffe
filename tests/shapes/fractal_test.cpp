/*
 * Tests julia fractals through the hits of a fixed fan of rays and through Inside_Object.
 * fractal_with builds a shape from a common parameter plus extra statement text, and hits_of_fan
 * gathers ray and hit pairs from it. Most tests then step a little to either side of a hit, since
 * few of these surfaces have a formula to compare with. The remaining ones call the complex
 * functions directly or read the Julia_Set that the statement has filled in.
 */
#include "shapes/fractal.h"

#include "core/numbers.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <complex>

namespace halcyra {
namespace {

Owned<Object> fractal_with(const std::string& items)
{
    // The items come after the common settings, so they may state an iteration count or precision
    // again, and the later value holds.
    return object_from_text("julia_fractal { <-0.3, 0.4, 0.1, -0.2> max_iteration 5 precision 100 " + items + " }");
}

/// Every hit of a fan of rays, each with its ray.
std::vector<std::pair<Line, Intersection>> hits_of_fan(Object& fractal)
{
    // The flag asks for all hits along a ray and not just the nearest. It stays set on the object
    // that the caller passed in.
    fractal.Type.set(CHILD_OBJECT);
    std::vector<std::pair<Line, Intersection>> found;
    for (int i = 0; i < 25; ++i) {
        // A grid of five by five directions: i % 5 picks the column and the integer quotient i / 5
        // the row. The offsets 2.1 and 2.3 keep both side components away from zero and the fan
        // off the symmetry axes.
        const Ray ray({0.2, 0.3, -9}, normalised({(i % 5 - 2.1) * 0.04, (i / 5 - 2.3) * 0.04, 1}));
        Istack hits;
        fractal.Methods->All_Intersections(fractal, ray, hits);
        for (const Intersection& hit : hits.Entries)
            found.emplace_back(ray, hit);
    }
    return found;
}

TEST(Fractal, WithoutAParameterIsTheUnitBall)
{
    for (const std::string function : {"sqr", "cube"}) {
        const auto ball = object_from_text("julia_fractal { <0, 0, 0, 0> " + function + " }");
        const auto hits = hits_of_fan(*ball);
        // Guards the loop below, which would pass without checking anything if there were no hits.
        ASSERT_GT(hits.size(), 20U);
        for (const auto& [ray, hit] : hits) {
            EXPECT_NEAR(length(hit.IPoint), 1, 1e-6);
        }
    }
}

TEST(Fractal, EveryFunctionIsHitWhereItsInsideEnds)
{
    // The listed functions leave out tan, which the statement refuses. Scaling and turning the
    // shape later on also brings its transformation into hits and normals.
    std::vector<std::string> variants{"quaternion sqr", "quaternion cube", "slice <0.1, 0.2, 0.3, 2>, 0.2"};
    for (const std::string function : {"sqr", "cube", "reciprocal", "exp", "log", "sin", "asin", "cos", "acos", "atan",
                                       "sinh", "asinh", "cosh", "acosh", "tanh", "atanh", "pwr(2.5, 0.3)"})
        variants.push_back("hypercomplex slice <0, 0, 0.5, 1>, 0 " + function);

    for (const std::string& variant : variants) {
        SCOPED_TRACE(variant);
        const auto fractal = fractal_with(variant + " scale <1, 0.8, 1.2> rotate 20 * y");
        const auto hits = hits_of_fan(*fractal);
        EXPECT_GT(hits.size(), 4U);
        for (const auto& [ray, hit] : hits) {
            EXPECT_THAT(hit.IPoint, is_near(ray.at(hit.Depth)));
            // Unequal answers fit both entering and leaving, so hits of either kind can be checked
            // without knowing which is which.
            EXPECT_NE(Inside_Object(ray.at(hit.Depth - 2e-7), *fractal),
                      Inside_Object(ray.at(hit.Depth + 2e-7), *fractal));
            EXPECT_NEAR(length(fractal->Methods->Normal(*fractal, hit)), 1, 1e-9);
        }
    }
}

TEST(Fractal, ASetThatFillsItsBoundingSphereHasNoHolesAndDoesNotShadowItself)
{
    const auto ball = fractal_with("hypercomplex asinh");
    const auto hits = hits_of_fan(*ball);
    // Each of the 25 rays must enter and leave once. A hole would change this count.
    ASSERT_EQ(hits.size(), 2 * 25U);
    for (const auto& [ray, hit] : hits) {
        EXPECT_NEAR(length(hit.IPoint), 4, 1e-6);
        // The direction runs along the sphere and rises outwards by a twentieth, like light from
        // just above the horizon. From a point on the surface it must not meet the same surface
        // again.
        const Vector outwards = hit.IPoint / 4, low_light = cross(outwards, {0, 1, 0}) + 0.05 * outwards;
        EXPECT_THAT(depths_along(*ball, {hit.IPoint, low_light}), testing::IsEmpty());
    }
}

/// The surface is where the last value but one escapes, and the normal is taken from the last: so the normal of n
/// iterations stands on the surface of n + 1.
TEST(Fractal, NormalsOfPolynomialsStandOnTheNextSurface)
{
    for (const std::string variant : {"quaternion sqr", "quaternion cube", "hypercomplex sqr"}) {
        const auto fractal = fractal_with(variant);
        const auto& shape = static_cast<const Fractal&>(*fractal);
        // A copy with one iteration less, 4 instead of 5: its normal belongs to the surface of 5
        // iterations, which is the one that was hit. The fractal itself keeps its count.
        Julia_Set shorter = shape.set;
        --shorter.Iterations;
        for (const auto& [ray, hit] : hits_of_fan(*fractal)) {
            const Vector normal = normalised(shape.routines.Normal_Routine(shorter, hit.IPoint));
            const Vector across = normalised(cross(normal, {1, 2, 3}));
            // Four directions at right angles around the point, so a tilt of the normal shows up
            // whichever way it leans.
            for (const Vector& tangent : {across, -across, cross(normal, across), cross(across, normal)}) {
                // The step sideways is 1e-5 and the one along the normal 5e-7, a ratio of 0.05. A
                // normal that leans by more than about three degrees puts one of the points on the
                // wrong side.
                const Vector beside = hit.IPoint + 1e-5 * tangent;
                EXPECT_FALSE(Inside_Object(beside + 5e-7 * normal, *fractal)) << variant;
                EXPECT_TRUE(Inside_Object(beside - 5e-7 * normal, *fractal)) << variant;
            }
        }
    }
}

TEST(Fractal, PowersFillTheSamePointsAsTheirOwnFormulas)
{
    for (const auto& [formula, power] :
         {std::pair{"sqr", "pwr(2, 0)"}, {"cube", "pwr(2, 0)"}, {"reciprocal", "pwr(-1, 0)"}}) {
        const auto a = fractal_with(std::string("hypercomplex ") + formula);
        const auto b = fractal_with(std::string("hypercomplex ") + power);
        // The probe points come from the hits on the first shape and are put to both, so a surface
        // of the second that lies elsewhere by more than 1e-6 shows up as a different answer.
        for (const auto& [ray, hit] : hits_of_fan(*a))
            for (const double depth : {hit.Depth - 1e-6, hit.Depth + 1e-6})
                EXPECT_EQ(Inside_Object(ray.at(depth), *a), Inside_Object(ray.at(depth), *b)) << formula;
    }
}

TEST(Fractal, ComplexFunctionsAgreeWithTheLibraryOnOneBranch)
{
    using enum Fractal_Function;
    const std::complex<double> z(0.7, 0.4), exponent(1.5, -0.5);
    const std::pair<Fractal_Function, std::complex<double>> values[] = {
        {Exp, exp(z)},   {Log, log(z)},     {Sin, sin(z)},   {Asin, asin(z)},   {Cos, cos(z)},
        {Acos, acos(z)}, {Tan, tan(z)},     {Atan, atan(z)}, {Sinh, sinh(z)},   {Asinh, asinh(z)},
        {Cosh, cosh(z)}, {Acosh, acosh(z)}, {Tanh, tanh(z)}, {Atanh, atanh(z)}, {Power, pow(z, exponent)},
    };
    for (const auto& [function, expected] : values) {
        // The second argument matters to Power, as its exponent. An empty result would make
        // value() throw and so fail the test.
        const Complex value = complex_function(function)({0.7, 0.4}, {1.5, -0.5}).value();
        EXPECT_NEAR(abs(std::complex(value.re, value.im) - expected), 0, 1e-12) << static_cast<int>(function);
    }

    // Away from the shared branch the functions part from the library: its acosh has no negative
    // real part, but this one does. At the pole of atanh there is no result at all instead of an
    // infinite one.
    EXPECT_LT(complex_function(Acosh)({-0.7, 0.4}, {})->re, 0);
    EXPECT_DOUBLE_EQ(complex_function(Atan)({0, 2}, {})->re, -PI / 2);
    EXPECT_FALSE(complex_function(Atanh)({1, 0}, {}));
}

TEST(Fractal, StaysInvertedWhenItIsMoved)
{
    // Subtracting the unit ball inverts it, and the translation comes after that. The ball's new
    // centre must therefore be outside and the origin, five units away, inside. The inverted part
    // has no bounds of its own, so the width stays that of the box, 18.
    const auto hollowed =
        object_from_text("difference { box { -9, 9 } julia_fractal { <0, 0, 0, 0> } translate 5 * x }");
    EXPECT_FALSE(Inside_Object({5, 0, 0}, *hollowed));
    EXPECT_TRUE(Inside_Object({0, 0, 0}, *hollowed));
    EXPECT_NEAR(hollowed->BBox.Lengths.x, 18, 1e-3);
}

TEST(Fractal, StatementKeepsItsNumbersInRangeAndRefusesNonsense)
{
    // An iteration count below one is raised to 1, and a precision below one gives a step of 1.
    // The slice normal <0, 3, 0, 4> has length 5 and becomes <0, 0.6, 0, 0.8>, while the distance
    // 2 is kept. At y = 1 this gives t = (2 - 0.6) / 0.8 = 1.75.
    const auto fractal = fractal_with("max_iteration 0.5 precision 0.2 slice <0, 3, 0, 4> 2");
    const Julia_Set& set = static_cast<const Fractal&>(*fractal).set;
    EXPECT_EQ(set.Iterations, 1);
    EXPECT_EQ(set.Step, 1);
    EXPECT_DOUBLE_EQ(set.orbit_start({0, 1, 0}).t, (2 - 0.6) / 0.8);

    // The start of an orbit divides by the t component of the slice, as the line above shows, so a
    // zero there cannot be accepted.
    expect_errors({
        {"julia_fractal { <0, 0, 0, 0> sin }", "illegal function: quaternion only supports sqr and cube"},
        {"julia_fractal { <0, 0, 0, 0> hypercomplex tan }", "fractal keyword expected"},
        {"julia_fractal { <0, 0, 0, 0> slice <0, 0, 0, 0>, 1 }", "Slice vector is zero."},
        {"julia_fractal { <0, 0, 0, 0> slice <1, 0, 0, 0>, 1 }", "Slice t component is zero."},
    });
}

} // namespace
} // namespace halcyra
