/*
 * Checks isosurfaces, parametric surfaces and function patterns as a user sees them. Some tests
 * render a function-made shape and its classic counterpart in the same studio and compare the
 * pictures; others shoot single rays and compare depths, or match error messages. The isosurface
 * tests run through both search methods where the result should not depend on the method. Parsed
 * functions outlive the objects' text, so the fixture clears them after each test.
 */
#include "functions/function.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {
namespace {

using testing::DoubleNear, testing::HasSubstr, testing::Not, testing::Pointwise;

// The default pigment comes last and makes the tested shapes white, while the plane keeps its own
// blue.
const std::string STUDIO = R"(
    camera { location <1, 2.5, -3> look_at 0 right x angle 45 }
    light_source { <-4, 6, -5> rgb 1 }
    plane { y, -1.5 pigment { rgb <0, 0, 1> } }
    #default { pigment { rgb 1 } }
)";

const std::string BALL = "sphere { 0, 1 }";
const std::string RING = "torus { 0.8, 0.3 }";

struct Two_Roads {
    std::string made_of_functions, classic;
};

// Up to 0.8 percent of the picture may differ, because roots found to a limited accuracy need not
// give identical pixels.
void expect_same_pictures(const std::vector<Two_Roads>& cases)
{
    for (const auto& [made_of_functions, classic] : cases)
        EXPECT_LT(differing_share(render(STUDIO + made_of_functions), render(STUDIO + classic), 6), 0.008)
            << made_of_functions;
}

// TearDown runs even when an assertion has ended the test early, so no function leaks into the
// next one.
class Function_Shape : public testing::Test {
    void TearDown() override { Destroy_All_Functions(); }
};

TEST_F(Function_Shape, IsosurfacesLookLikeTheShapesTheyDescribeByEitherMethod)
{
    for (const std::string method : {"1", "2"}) {
        const auto isosurface = [&](const std::string& body, const std::string& items) {
            return "isosurface { function { " + body + " } method " + method + " " + items + " }";
        };
        const std::string ball = "sqrt(x^2 + y^2 + z^2) - 1", room = " box { -1.2, 1.2 } ";
        const std::string moved = " scale <1.2, 0.5, 1> rotate 30 translate 0.2 ";
        // Method 2 relies on a gradient bound, so the steep Ovals_of_Cassini row raises it for
        // that method alone. The difference row asks for max_trace 2, since cutting needs the
        // point where the ray leaves the ball as well as where it enters. In the D row the inner
        // call gives the distance from the y axis and the outer one the distance from the ring's
        // centre line, which makes the threshold 0.3 the tube's radius.
        expect_same_pictures({
            {isosurface(ball, room), BALL},
            {isosurface(ball, "sphere 0.1, 1.5" + moved), "sphere { 0, 1" + moved + "}"},
            {isosurface(R"("torus" <0.8, 0.3>)", "bounded_by { sphere { 0, 1.5 } }"), RING},
            {"#declare D = function { sqrt(x^2 + y^2) }"
                 + isosurface("D(D(x, z, 0) - 0.8, y, 0)", room + "threshold 0.3"),
             RING},
            {R"(#declare Ball = function { "Ovals_of_Cassini" <-9, 0, 1> })"
                 + isosurface("Ball(x, y, z)", "box { -3, 9 }" + std::string(method == "2" ? "max_gradient 50" : "")),
             BALL},
            {isosurface("-x*x - y*y - z*z + 1 | (0.5 - abs(y))", room + "sign -1 max_gradient 5 sphere 0, 1.1"),
             "merge {" + BALL + "intersection { sphere { 0, 1.1 } box { <-2, -0.5, -2>, <2, 0.5, 2> } } }"},
            {isosurface(ball, "box { -0.8, 0.8 }"), "intersection {" + BALL + "box { -0.8, 0.8 } }"},
            {isosurface(ball, "clipped_by { box { -0.8, 0.8 } }"), "sphere { 0, 1 clipped_by { box { -0.8, 0.8 } } }"},
            {"difference { box { -0.8, 0.8 }" + isosurface("x*x + y*y + z*z - 1", room + "max_gradient 5 max_trace 2")
                 + "}",
             "difference { box { -0.8, 0.8 }" + BALL + "}"},
            {R"(#declare Block = )" + isosurface(R"("rounded_box" <1>)", "box { <-1, -1, -1>, <1, 1, 1> }")
                 + "object { Block }",
             BALL},
        });
    }
}

TEST_F(Function_Shape, AnIsosurfaceReportsItsRootsAndWalls)
{
    const Line along_x{{-5, 0, 0}, {1, 0, 0}}, from_centre{{}, {1, 0, 0}};
    // Without a container the surface lies in a box from -1 to 1, whose walls are at depths 4 and
    // 6 for the ray along x. For the function x the ray enters at a wall where the value is
    // already negative, depth 4, and meets the root at 5; open drops the wall. For cos(7*x) / 7
    // the roots are at x = ±π/14 and ±3π/14, about ±0.224 and ±0.673. Without max_trace just the
    // first hit is reported. Hits too close to the start are left out, as in the rows that begin
    // at 0.9999 and on the face at -0.5.
    const struct {
        std::string items;
        Line line;
        std::vector<double> depths;
    } cases[] = {
        {"function { abs(x) - 0.5 }", along_x, {4.5}},
        {"function { abs(x) - 0.5 } max_trace 0", along_x, {}},
        {"function { abs(x) - 0.5 } max_trace 5", along_x, {4.5, 5.5}},
        {"function { 2*abs(x) - abs(x) - 0.5 } max_trace 2", along_x, {4.5, 5.5}},
        {"function { cos(7*x) / 7 } all_intersections accuracy 1e-12", along_x, {4.327, 4.776, 5.224, 5.673}},
        {"function { abs(x) - 0.5 } accuracy 1e-300", along_x, {4.5}},
        {"function { x } max_trace 2", along_x, {4, 5}},
        {"function { x } max_trace 2 open", along_x, {5}},
        {"function { -1 }", along_x, {4}},
        {"function { -1 } sphere 0, 2", from_centre, {2}},
        {"function { -1 } box { <0, -1, -1>, <0.0001, 1, 1> }", along_x, {5}},
        {"function { -1 }", {{0.9999, 0, 0}, {1, 0, 0}}, {}},
        {"function { abs(x) - 0.5 }", {{-0.5, 0, 0}, {1, 0, 0}}, {1}},
    };
    for (const std::string method : {" method 1 }", " method 2 }"})
        for (const auto& [items, line, depths] : cases) {
            SCOPED_TRACE(items + method);
            const auto surface = object_from_text("isosurface { " + items + method);
            // Pointwise also compares the number of hits, so an extra root fails the row.
            EXPECT_THAT(depths_along(*surface, line), Pointwise(DoubleNear(0.004), depths));
            EXPECT_EQ(Closest_Intersection(*surface, Ray(line.Initial, line.Direction)).has_value(), !depths.empty());
        }
}

TEST_F(Function_Shape, AShadowRayMayStopAnywhereInsideUnlessAParentOrAClipJudgesTheHit)
{
    // The slab abs(x) < 0.5 in the unit box: its face is at depth 4.5, and every depth up to 5.5 is inside. The search
    // for roots may stop at a point inside; the interval search always ends at a root.
    const std::string slab = "isosurface { function { abs(x) - 0.5 } method ";
    // The shortcut is allowed for a lone method 2 surface. An intersection or a clip decides by
    // the exact hit point whether the hit counts, so there even a shadow ray must get the face
    // itself.
    const struct {
        std::string scene;
        bool shortcut_allowed;
    } cases[] = {
        {slab + "2 }", true},
        {slab + "1 }", false},
        {"intersection { " + slab + "2 } box { -2, 2 } }", false},
        {slab + "2 pigment { rgb 1 } clipped_by { box { -2, 2 } } }", false},
    };
    for (const auto& [scene, shortcut_allowed] : cases) {
        SCOPED_TRACE(scene);
        const auto object = object_from_text(scene);
        for (const bool shadow : {false, true}) {
            Ray ray({-5, 0, 0}, {1, 0, 0});
            ray.Shadow_Shortcuts = shadow;
            const auto hit = Closest_Intersection(*object, ray);
            ASSERT_TRUE(hit.has_value());
            // The lower limit proves that the shortcut was really taken: an exact root at 4.5
            // would fail here.
            if (shadow && shortcut_allowed)
                EXPECT_THAT(hit->Depth, testing::AllOf(testing::Gt(4.5 + 0.01), testing::Lt(5.5))) << "shadow";
            else
                EXPECT_NEAR(hit->Depth, 4.5, 0.004) << (shadow ? "shadow" : "sight");
        }
    }
}

TEST_F(Function_Shape, TheMethodFollowsTheKindOfFunction)
{
    // A dip too steep for the default gradient bound, which only the interval search finds.
    const std::string dip = "#declare Dip = function { min(5, 100 * abs(x - 0.3) - 1) } isosurface { function ";
    const Line line{{-5, 0, 0}, {1, 0, 0}};
    // A function given by its bare name gets the interval search, while a call counts as an
    // expression and gets the search that trusts max_gradient. That search steps over the dip
    // until the bound is raised to 100.
    EXPECT_EQ(depths_along(*object_from_text(dip + "{ Dip } }"), line).size(), 1);
    EXPECT_EQ(depths_along(*object_from_text(dip + "{ Dip(x, y, z) } }"), line).size(), 0);
    EXPECT_EQ(depths_along(*object_from_text(dip + "{ Dip(x, y, z) } max_gradient 100 }"), line).size(), 1);
}

TEST_F(Function_Shape, IsosurfacesOfOneDeclaredFunctionKeepTheirOwnSettings)
{
    const auto both = object_from_text(R"(#declare F = function { x }
        union { isosurface { function { F } threshold -0.5 open } isosurface { function { F } threshold 0.5 open } })");
    // The ray comes from x = 5, so the threshold 0.5 is met at depth 4.5 and -0.5 at 5.5. Settings
    // kept with the shared F would put both surfaces at one depth.
    EXPECT_THAT(depths_along(*both, {{5, 0, 0}, {-1, 0, 0}}), Pointwise(DoubleNear(0.002), {4.5, 5.5}));
}

TEST_F(Function_Shape, EvalMendsASteepIsosurfaceAndReportsItsGradient)
{
    // The function climbs about 9 units per unit of length, too steep for the default bound.
    const std::string steep = STUDIO + R"(isosurface { function { "func_0" <9, 9, 9> } threshold 9 box { -1.2, 1.2 })";
    const Outcome watched = run_scene(steep + " eval }"), unwatched = run_scene(steep + " }");
    EXPECT_THAT(watched.messages,
                testing::ContainsRegex("function   1 :         func_0 +max_gradient: +(8\\.9|9\\.0)"));
    EXPECT_THAT(unwatched.messages, Not(HasSubstr("max_gradient")));

    const Picture ball = render(STUDIO + BALL);
    EXPECT_LT(differing_share(decode_ppm(watched.output), ball, 6), 0.008);
    // Shows that the shape really does come out wrong without eval; otherwise the check on the
    // watched picture would prove little.
    EXPECT_GT(differing_share(decode_ppm(unwatched.output), ball, 6), 0.02);
}

TEST_F(Function_Shape, ParametricSurfacesLookLikeTheShapesTheyDescribe)
{
    const std::string ball = "parametric { function cos(u)*sin(v), cos(v), sin(u)*sin(v) <0, 0>, <2*pi, pi> ";
    // Reach and Height use v although their calls pass just x, y and z, so u and v must carry over
    // from the surface into the functions it calls. The parameter ranges and the box corners are
    // partly given from high to low, which has to work too.
    const std::string ring = R"(#declare Reach = function { 0.8 + 0.3*cos(v) }
        #declare Height = function { 0.3*sin(v) }
        #declare Ring = parametric { function { cos(u)*Reach(0, 0, 0) }, { Height }, { sin(u)*Reach(0, 0, 0) }
            <2*pi, 0>, <0, 2*pi> <1.2, 1, 1.2>, <-1.2, -1, -1.2> )";
    // The precompute rows must look the same as those without it, and they cover the depth written
    // with and without a comma after it.
    expect_same_pictures({
        {ball + "<-2, -2, -2>, <2, 2, 2> }", BALL},
        {ball + "<-2, -2, -2>, <2, 2, 2> precompute 10, [x, z] scale <1, 0.5, 1> }",
         "sphere { 0, 1 scale <1, 0.5, 1> }"},
        {ring + "accuracy 0.0001 } object { Ring }", RING},
        {ring + "precompute 12 [x, y, z] } object { Ring }", RING},
    });
}

TEST_F(Function_Shape, AParametricSurfaceIsHitWhereItIsAlongAndAlmostAlongAnAxis)
{
    // The point (0.6, 0.6) is 0.85 from the centre and lies on the disc. (0.8, 0.8) is 1.13 away:
    // off the disc, yet still within the square around it, so a hit on the bounds alone would
    // show.
    const auto disc = object_from_text("parametric { function v*cos(u), v*sin(u), 0 <0, 0>, <2*pi, 1> }");
    EXPECT_THAT(depths_along(*disc, {{0.6, 0.6, -3}, {0, 0, 1}}), Pointwise(DoubleNear(0.002), {3.0}));
    EXPECT_THAT(depths_along(*disc, {{0.8, 0.8, -3}, {0, 0, 1}}), testing::IsEmpty());

    const auto wall = object_from_text("parametric { function 0.5*u, u, v <-1, -1>, <1, 1> }");
    // At y = 0.4, u is 0.4 and x is 0.2, which is 3.2 from the start. The tiny z part of the
    // direction tests a division by almost zero.
    EXPECT_THAT(depths_along(*wall, {{-3, 0.4, 0.3}, {1, 0, 1e-6}}), Pointwise(DoubleNear(0.002), {3.2}));
}

TEST_F(Function_Shape, AnImageOfMapType8FollowsTheParametersOfACopiedSurface)
{
    const Workspace folder;
    // The length is given because the pixels contain zero bytes: 11 bytes of header and two pixels
    // of 3 bytes make 17.
    folder.write("pair.ppm", std::string("P6 2 1 255\n\xff\0\0\0\xff\0", 17));
    // The sheet's height is u - 0.5, so the image's left pixel, red, covers the lower half and the
    // green one the upper half. Ambient 1 shows the colours unchanged in a scene without lights.
    const Picture picture = folder.render(R"(camera { location -z }
        #declare Sheet = parametric { function v - 0.5, u - 0.5, 0 <0, 0>, <1, 1>
            pigment { image_map { ppm "pair.ppm" map_type 8 } } finish { ambient 1 } }
        object { Sheet })");
    EXPECT_EQ(picture.at(16, 24), (Pixel{255, 0, 0}));
    EXPECT_EQ(picture.at(16, 8), (Pixel{0, 255, 0}));
}

TEST_F(Function_Shape, AFunctionPatternAgreesWithTheGradientItDescribes)
{
    const std::string map = " color_map { [0 rgb x] [1 rgb y] } } }";
    // The function reaches 3 at the poles, so values above 1 must start the colour map again: y =
    // 0.5 gives 1.5, the colour halfway through the map.
    expect_same_pictures({{"sphere { 0, 1 pigment { function { abs(y) * 3 }" + map,
                           "sphere { 0, 1 pigment { gradient y scale 1/3" + map}});
}

TEST_F(Function_Shape, BadStatementsGetAClearError)
{
    // Left without its closing brace, so that each row can add an item and close it.
    const std::string sheet = "parametric { function u, v, 0 <0, 0>, <1, 1> ";
    // The power of -1 gives NaN and the product of 1e300 with itself overflows to infinity; a
    // container must refuse both.
    expect_errors({
        {"isosurface { }", "'function' is not defined"},
        {"isosurface { sign -1 function { x } }", "'function' is not defined"},
        {"isosurface { function { x } accuracy 0 }", "component ACCURACY"},
        {"isosurface { function { x } max_gradient 0 }", "component MAXGRADIENT"},
        {"isosurface { function { x } max_trace 11 }", "MAXTRACE>(ISOSURFACE_MAXTRACE)"},
        {"isosurface { function { x } max_trace -1 }", "MAXTRACE should be >1"},
        {"isosurface { function { x } box { 0, 1 open } }", "No matching } in isosurface"},
        {"isosurface { function { 1 } box { 0, <1, pow(-1, 0.5), 1> } }", "container must be finite"},
        {"isosurface { function { 1 } sphere 0, 1e300 * 1e300 }", "container must be finite"},
        {"parametric { function u, v, t <0, 0>, <1, 1> }", "other variables used than u,v"},
        {R"(parametric { function u, v, { "sphere" } <0, 0>, <1, 1> })", "must be an expression"},
        {sheet + "accuracy 0 }", "accuracy must be greater than 0"},
        {sheet + "precompute 21, [x] }", "Precompute: invalid depth"},
        {sheet + "precompute 3, [u] }", "Precompute: x, y or z expected"},
    });
}

} // namespace
} // namespace halcyra
