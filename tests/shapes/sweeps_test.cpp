// Lathes, surfaces of revolution, prisms and sphere sweeps.
#include "core/counters.h"
#include "shapes/spline_polynomial.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {
namespace {

using testing::DoubleNear, testing::IsEmpty, testing::Pointwise, testing::SizeIs;

/// As a CSG child, so that it reports all its hits.
Owned<Object> shape(const std::string& text)
{
    auto object = object_from_text(text);
    object->Type.set(CHILD_OBJECT);
    return object;
}

// Pointwise also compares the lengths, so a missing or an extra hit fails as well as a misplaced
// one, and the depths must come in order.
auto are_near(const std::vector<double>& depths, double tolerance = 1e-6)
{
    return Pointwise(DoubleNear(tolerance), depths);
}

/// Bundles of parallel rays from afar: along the axes, all but level, and aslant.
std::vector<Line> bundles()
{
    std::vector<Line> rays;
    for (const Vector& direction : {Vector{1, 0, 0},
                                    {0, -1, 0},
                                    {0, 0, 1},
                                    {1, 1e-9, 2},
                                    {1, 1e-5, 0},
                                    {0, 1e-4, 1},
                                    {2, -1e-3, 1},
                                    {1, 0.01, 1},
                                    {1, 2, 3},
                                    {1e-9, 1, 0}})
        for (int i = 0; i < 60; ++i) {
            // The sines scatter the points within 1.4 of the origin on each axis and are the same
            // in every run. Each ray starts 50 units before its point, but keeps its direction
            // unnormalised, so depths are counted in lengths of that direction.
            const Vector through = 1.4 * Vector{std::sin(i + 1), std::sin(2.3 * i + 2), std::sin(3.7 * i + 3)};
            rays.push_back({through - 50 * normalised(direction), direction});
        }
    return rays;
}

TEST(Spline_Polynomial, ARootAtOrJustBeyondAnEndDoesNotHideOneWithinAndATouchIsNoCrossing)
{
    const auto crossings = [](const Polynomial<3>& p, bool sturm) {
        const Roots roots = zero_crossings(p.K, p(0), p(1), sturm);
        return std::vector(roots.begin(), roots.end());
    };
    const auto factor = [](double root) { return Polynomial<1>{{-root, 1}}; };
    for (const bool sturm : {false, true}) {
        // The cubic has its roots at beyond, 0.7 and -2. The first is on the start of the range
        // from 0 to 1 or a hair before it, where rounding could take it for a crossing or lose the
        // one at 0.7.
        for (const double beyond : {0.0, -1e-17, -1e-14})
            EXPECT_THAT(crossings(-1 * factor(beyond) * factor(0.7) * factor(-2), sturm), are_near({0.7}, 1e-9));
        // The square touches zero at 0.3 and 1e-13 lifts it just clear, so the sign never changes.
        // A solver that returns the near-double root would report a surface that is not there.
        EXPECT_THAT(crossings(sqr(factor(0.3)) * factor(-2) + 1e-13, sturm), IsEmpty());
    }
}

TEST(Sweeps, AgreeWithTheBasicShapesThatTheyDescribeAtAnySize)
{
    const char* const CYLINDER = "cylinder { -y * S, y * S, S";
    // Some splines use their outer points only to steer. A quadratic lathe starts at its second
    // point, and a cubic one also ends before its last. The B-spline sweep starts at (-3 + 4 * -1
    // + 1) / 6 = -1 and ends at 3, in units of S. The cubic matched with a cone has all its points
    // on one line but unevenly spaced. Lathes whose profile stays off the axis have no caps, hence
    // the open twins.
    const std::pair<std::string, std::string> twins[] = {
        {"lathe { 4, -y * S, <S, -S>, <S, S>, y * S", CYLINDER},
        {"lathe { 3, -y * S, <S, -S>, y * S", "cone { -y * S, S, y * S, 0"},
        {"lathe { quadratic_spline 3, <S, -2 * S>, <S, -S>, <S, S>", CYLINDER + std::string(" open")},
        {"lathe { cubic_spline 4, <S, -2 * S>, <S, -S>, <S, S>, <S, 4 * S>", CYLINDER + std::string(" open")},
        {"lathe { bezier_spline 4, <S, -S>, <S, 0>, <S, S / 2>, <S, S>", CYLINDER + std::string(" open")},
        {"lathe { cubic_spline 4, <2, -5> * S, <1, -1> * S, <0.5, 1> * S, <0.25, 2> * S",
         "cone { -y * S, S, y * S, S / 2 open"},
        {"sor { 5, <S, -2 * S>, <S, -S>, <S, 0>, <S, S>, <S, 2 * S>", CYLINDER},
        {"prism { -S, S, 5, <S, S>, <-S, S>, <-S, -S>, <S, -S>, <S, S>", "box { -S, S"},
        {"prism { conic_sweep 0, S, 4, 0, x, y, 0",
         "intersection { plane { -x, 0 } plane { -z, 0 } plane { <1, -1, 1>, 0 } plane { y, S }"},
        {"sphere_sweep { linear_sphere_sweep, 2, -10 * S * y, S, 10 * S * y, S",
         "merge { cylinder { -10 * S * y, 10 * S * y, S } sphere { -10 * S * y, S } sphere { 10 * S * y, S }"},
        {"sphere_sweep { b_spline_sphere_sweep, 5, -3 * S * y, S, -S * y, S, S * y, S, 3 * S * y, S, 5 * S * y, S",
         "merge { cylinder { -S * y, 3 * S * y, S } sphere { -S * y, S } sphere { 3 * S * y, S }"},
    };
    for (const auto& [swept, basic] : twins)
        for (const std::string size : {"1", "0.02", "1000"}) {
            SCOPED_TRACE(swept + " of size " + size);
            // The shape is built at size S and then scaled back to size 1, so the same rays and
            // tolerance serve all sizes and only the arithmetic inside the shape sees large or
            // small numbers.
            const auto sized = [&](const std::string& text) {
                return shape("#declare S = " + size + "; " + text + " scale 1 / S }");
            };
            const auto ours = sized(swept), theirs = sized(basic);
            for (const Line& ray : bundles())
                ASSERT_THAT(depths_along(*ours, ray), are_near(depths_along(*theirs, ray), 1e-5))
                    << ray.Initial << ray.Direction;
        }
}

TEST(Sweeps, TheClosedFormsFindWhatSturmSequencesFind)
{
    for (const std::string text : {"sor { 5, <1, -2>, <0, -1.3>, <1.2, 0.3>, <0.8, 1>, <1, 2>",
                                   "lathe { quadratic_spline 4, <1.3, -2.2>, <1, -1>, <0.5, 1>, <1, 1.3>",
                                   "prism { cubic_spline -1, 1, 7, -y, x, y, -x, -y, x, y"}) {
        // The same statement is solved by both methods, so any difference comes from the solver
        // and not from the shape.
        const auto quick = shape(text + " }"), sturdy = shape(text + " sturm }");
        for (const Line& ray : bundles())
            ASSERT_THAT(depths_along(*quick, ray), are_near(depths_along(*sturdy, ray), 1e-5))
                << text << ray.Initial << ray.Direction;
    }
}

TEST(Sweeps, SlenderOnesHaveNoGapAtEyeLevelAndDoNotShadowThemselves)
{
    for (const std::string text :
         {"lathe { bezier_spline 4, <0.05, -1>, <0.03, -0.9>, <0.06, 0.2>, <0.04, 1> }",
          "sphere_sweep { catmull_rom_spline_sphere_sweep, 4, <0, -9, 0>, 0.03, <0, -2, 0>, 0.03, <0, 3, 0>, 0.04,"
          "<0.1, 4, 0>, 0.02 }"}) {
        const auto rod = shape(text);
        for (const double climb : {3e-4, 1e-3, 1e-2, 0.5})
            for (double y = -0.9; y < 0.9; y += 0.03) {
                const Vector direction{1, climb, 0};
                // Starting five directions back, the ray is at height y when it reaches the axis,
                // whatever its climb. It passes 0.01 beside the axis, so it must enter and leave
                // once each.
                const auto hits = hits_along(*rod, {Vector{0, y, 0.01} - 5 * direction, direction});
                ASSERT_THAT(hits, SizeIs(2)) << text << climb << ' ' << y;
                // The second ray leaves the entry point backwards and away from the rod. A hit
                // would mean that the surface found itself again, which would show as specks of
                // shadow.
                ASSERT_THAT(hits_along(*rod, {hits[0].IPoint, {-1, -0.3, 0.2}}), IsEmpty()) << text << y;
            }
    }
}

TEST(Sweeps, AJointIsCrossedOnce)
{
    // The last corner misses the first by rounding.
    const auto diamond = shape("prism { 0, 1, 5, x, y, -x, -y, <1, -1e-16> }");
    const auto spindle = shape("lathe { 3, -y, x, y }");
    for (const Object* object : {diamond.get(), spindle.get()}) {
        // The diamond is drawn in x and z, so its corners are upright edges, and the ray may run
        // at any height within it. The spindle has its joint at y = 0. Both rays thus go exactly
        // through joints, where counting neither side or both would upset the inside test.
        const double y = object == diamond.get() ? 0.5 : 0;
        EXPECT_TRUE(Inside_Object({0.2, y, 0}, *object));
        EXPECT_THAT(depths_along(*object, {{-3, y, 0}, {1, 0, 0}}), are_near({2, 4}));
    }
    // This point is level with the corner at z = 1, where the outline is touched without being
    // entered.
    EXPECT_FALSE(Inside_Object({-0.5, 0.5, 1}, *diamond));
    EXPECT_THAT(depths_along(*spindle, {{0, 3, 0}, {0, -1, 0}}), are_near({2, 4}));
}

TEST(Sweeps, UvAndNormalsFollowTheProfile)
{
    const struct {
        const char* text;
        Line ray;
        UV_Vect uv;
        Vector normal;
    } cases[] = {
        {"lathe { 3, x, <1, 1>, <1, 3> }", {{0, 2, 5}, {0, 0, -1}}, {0.25, 0.75}, {0, 0, 1}},
        {"lathe { bezier_spline 4, x, <1, 1>, <1, 2>, <1, 3> }", {{-5, 2.25, 0}, {1, 0, 0}}, {0.5, 0.25}, {1, 0, 0}},
        {"sor { 5, <2, -1>, 2 * x, <2, 1>, <2, 3>, <2, 4> }", {{0, 2, -5}, {0, 0, 1}}, {0.75, 0.75}, {0, 0, -1}},
        {"sor { 4, <2, -1>, 2 * x, <2, 1>, <2, 3> }", {{0.5, -1, 0}, {0, 1, 0}}, {0, -0.75}, {0, -1, 0}},
        {"sor { 4, <2, -1>, 2 * x, <2, 1>, <2, 3> }", {{0.5, 2, 0}, {0, -1, 0}}, {0, 1.75}, {0, 1, 0}},
        {"sor { 4, <2, -1>, x, y, <0, 3> }", {{0, 2, 0}, {0, -1, 0}}, {0, 1}, {0, 1, 0}},
        {"sor { 4, <1e-3, -1>, x / 1000, <1e-3, 1>, <1e-3, 2> }", {{1, 0.5, 0}, {-1, 0, 0}}, {0, 0.5}, {1, 0, 0}},
        {"prism { 0, 1, 4, 0, x, y, 0 }", {{0.2, -1, 0.2}, {0, 1, 0}}, {0.2, 0}, {0, 1, 0}},
    };
    for (const auto& [text, ray, uv, normal] : cases) {
        SCOPED_TRACE(text);
        const auto object = shape(text);
        const Intersection hit = hits_along(*object, ray).at(0);
        const auto [u, v] = object->Methods->UVCoord(*object, hit);
        EXPECT_THAT((std::vector{u, v}), are_near({uv.u, uv.v}));
        EXPECT_THAT(normal_at(hit), is_near(normal));
    }
}

TEST(Sweeps, BoxesHoldTheCurves)
{
    // The first curve leaves x and arrives at <1, 1> with slopes of 0.5 and -0.5 in radius, so it
    // swells to 1 + (0.5 + 0.5) / 8 = 1.125 halfway, beyond its points. The Bezier box simply
    // holds all four control points. The conic prism is given from 2 down to 1 and is widest at
    // height 2, where its outline is doubled.
    const std::pair<const char*, Extent> cases[] = {
        {"lathe { cubic_spline 4, 0, x, <1, 1>, y }", {{-1.125, 0, -1.125}, {1.125, 1, 1.125}}},
        {"lathe { bezier_spline 4, 0, <3, -1>, <1, 2>, y }", {{-3, -1, -3}, {3, 2, 3}}},
        {"sor { 4, <9, -1>, x, y, <0, 3> }", {{-1, 0, -1}, {1, 1, 1}}},
        {"prism { conic_sweep 2, 1, 4, x, y, -x, x }", {{-2, 1, 0}, {2, 2, 2}}},
        {"sphere_sweep { linear_sphere_sweep, 2, 5, 1, 6, 2 scale -2 }", {uniform_vector(-16), {}}},
        {"sphere_sweep { catmull_rom_spline_sphere_sweep, 4, 0, 0.01, 8 * x, 0.01, 8 * x, 0.01, 0, 0.01 }",
         {uniform_vector(-0.05), {9.01, 0.05, 0.05}}},
    };
    for (const auto& [text, extent] : cases) {
        const auto object = shape(text);
        EXPECT_THAT(object->BBox.lower(), is_near(extent.lower, 1e-5)) << text;
        EXPECT_THAT(object->BBox.upper(), is_near(extent.upper, 1e-5)) << text;
    }
}

TEST(Lathe, StopsAtItsNearestHitUnlessItIsAChildAndMayHaveVeryManySegments)
{
    const auto zigzag = object_from_text(
        "lathe { 40000 #declare I = 0; #while (I < 40000) , <1 + mod(I, 2), I> #declare I = I + 1; #end }");
    // The radius goes back and forth between 1 and 2, so at 1.5 each segment is crossed halfway
    // up. From y = 40000 the nearest crossing is at 39998.5, and it alone is reported. As a child,
    // the lathe reports the three below y = 3.
    const Line down{{1.5, 40000, 0}, {0, -1, 0}};
    EXPECT_THAT(depths_along(*zigzag, down), are_near({1.5}));
    zigzag->Type.set(CHILD_OBJECT);
    EXPECT_THAT(depths_along(*zigzag, {{1.5, 3, 0}, down.Direction}), are_near({0.5, 1.5, 2.5}));
}

TEST(Prism, CurvesOfOneListAreApartAndMayBeCrossedManyTimes)
{
    // Each list holds a large outline and a small one within it. A curve ends where its starting
    // point comes round again, and what follows begins the next. The steering points, one before a
    // quadratic curve and one at either side of a cubic one, belong to the count.
    for (const char* text :
         {"quadratic_spline 0, 1, 12, -3 * y, 3 * x, 3 * y, -3 * x, -3 * y, 3 * x, -y, x, y, -x, -y, x",
          "cubic_spline 0, 1, 14, -3 * y, 3 * x, 3 * y, -3 * x, -3 * y, 3 * x, 3 * y, -y, x, y, -x, -y, x, y"})
        EXPECT_THAT(depths_along(*shape("prism { " + std::string(text) + " }"), {{-5, 0.5, 0}, {1, 0, 0}}),
                    are_near({2, 4, 6, 8}));

    // A line can cross a cubic three times, so six is the most that these two segments allow.
    const auto waves = shape("prism { bezier_spline 0, 1, 8, <0, -1>, <1, 5>, <2, -5>, <3, 1>,"
                             " <3, 1>, <9, -5>, <-6, 5>, <0, -1> }");
    EXPECT_THAT(depths_along(*Copy_Object(*waves), {{-20, 0.5, 0.01}, {1, 0, 0}}), SizeIs(6));
    // The curve ends at -y and not at its start x, so it is left out and the prism has no sides.
    EXPECT_THAT(depths_along(*shape("prism { bezier_spline 0, 1, 4, x, y, -x, -y }"), {{0, 0.5, 0}, {-1, 0, 0}}),
                IsEmpty());
}

TEST(Prism, SolvesOnlyTheCurvedSidesWhoseBoxesTheRayMeets)
{
    // The ray stays at z between about 0.4 and 0.45, so it meets the boxes of the two sides with
    // positive z and misses the other two. Straight sides need no root solver, hence 0. The
    // counter runs on from earlier tests, so only its growth is compared.
    for (const auto& [text, solved] : {std::pair{"cubic_spline 0, 1, 7, -y, x, y, -x, -y, x, y", 2U},
                                       {"linear_spline 0, 1, 5, x, y, -x, -y, x", 0U}}) {
        const auto prism = shape("prism { " + std::string(text) + " }");
        const auto before = frame_statistics()[Counter::Roots_Tested];
        EXPECT_THAT(depths_along(*prism, {{-3, 0.5, 0.4}, {1, 0, 0.01}}), SizeIs(2));
        EXPECT_EQ(frame_statistics()[Counter::Roots_Tested] - before, solved) << text;
    }
}

TEST(Sphere_Sweep, HasNoInnerSurfacesOrHollows)
{
    // The spheres of radius 1 have their centres from 0 to 19.9, so the rod reaches from x = -1 to
    // 20.9 and the many overlaps inside must give no hits. The depth tolerance of 0.5 makes the
    // second ray, which starts only 0.4 before the surface, skip its entry and keep the exit.
    const auto rod = shape("sphere_sweep { linear_sphere_sweep, 200"
                           " #declare I = 0; #while (I < 200) , I * x / 10, 1 #declare I = I + 1; #end"
                           " sphere_sweep_depth_tolerance 0.5 }");
    EXPECT_THAT(depths_along(*rod, {{-3, 0, 0}, {1, 0, 0}}), are_near({2, 23.9}));
    EXPECT_THAT(depths_along(*rod, {{-1.4, 0, 0}, {1, 0, 0}}), are_near({22.3}));
    EXPECT_TRUE(Inside_Object({}, *shape("sphere_sweep { linear_sphere_sweep, 2, 0, 1, 0.1, 1 }")));
}

TEST(Sweeps, StatementsCheckTheirPoints)
{
    // Where a count is wrong by itself no points follow, so it must be refused before they are
    // read. A lathe refuses a negative radius. The two sor lists break the rising order of
    // heights, the first with equal middle points, the second with a first point above the second.
    // In the quadratic prism the points run out before the curve closes.
    expect_errors({
        {"lathe { 1, x }", "Lathe with linear splines must have at least two points."},
        {"lathe { bezier_spline 5 }", "Lathe with Bezier splines must have four points per segment."},
        {"lathe { bezier_spline -4 }", "Lathe with Bezier splines must have at least four points."},
        {"lathe { 3, x, -x, y }", "Incorrect point in lathe."},
        {"lathe { 2e9, x }", "expected"},
        {"prism { cubic_spline 0, 1, 5 }", "Prism with cubic splines must have at least six points."},
        {"prism { bezier_spline 0, 1, 0 }", "Prism with Bezier splines must have at least four points."},
        {"prism { quadratic_spline 0, 1, 5, 0, x, y, -x, -y }", "Too few points in prism."},
        {"sor { 3 }", "Surface of revolution must have at least four points."},
        {"sor { 4, 0, 1, 1, 2 }", "Incorrect point in surface of revolution."},
        {"sor { 4, 2, 1, 2, 3 }", "Incorrect point in surface of revolution."},
        {"sphere_sweep { 2, 0, 1, 1, 1 }", "Invalid type of interpolation."},
        {"sphere_sweep { b_spline_sphere_sweep, 3 }", "must have at least 4 spheres."},
    });
    // These are only warnings: an open linear outline is closed for the user, an open Bezier one
    // is dropped.
    expect_messages({
        {"prism { 0, 1, 3, 0, x, y }", "Linear prism not closed. Closing it."},
        {"prism { bezier_spline 0, 1, 4, 0, x, y, 1 }", "Prism not closed. Ignoring it."},
    });
}

} // namespace
} // namespace halcyra
