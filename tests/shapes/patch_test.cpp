/*
 * Checks bicubic and Bezier patches, and the curves that trim them, on surfaces whose hits can be
 * worked out by hand. Helpers write the control points of a parabolic arch or a unit square as
 * scene text and leave the statement open for parameters, transformations or trims. Rays are then
 * shot at the parsed object, and their depths, normals and uv compared with the formula of the
 * surface. Curved trims are judged by sampling a grid of rays and asking of each whether a hit was
 * due.
 */
#include "core/numbers.h"
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <functional>

namespace halcyra {
namespace {

using testing::DoubleNear, testing::ElementsAre, testing::IsEmpty;

/// The points of a bicubic patch that is the graph of z = bulge · u (1 − u) over the unit square, with x = u and y = v.
std::string arch_points(double bulge, int type = 0)
{
    // Inner rows of control points are bulge / 3 high and outer rows 0, so the cubic Bernstein
    // weights add up to bulge · u (1 − u). A testing::Message writes doubles with enough digits to
    // read them back closely. The weight 2 of type 3 is the same for all points and so leaves the
    // shape alone.
    testing::Message text;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            text << " <" << i << "/3, " << j << "/3, " << (i % 3 ? bulge / 3 : 0) << (type == 3 ? ", 2>" : ">");
    return text.GetString();
}

/// The statement is left open.
std::string arch(int type, double bulge, const std::string& parameters = "")
{
    // Types 0 and 1 are split by steps, the others to an accuracy. The arch is straight along v,
    // so splitting finely in u is enough.
    return "bicubic_patch { type " + std::to_string(type) + (type < 2 ? " u_steps 8 v_steps 1 " : " accuracy 1e-6 ")
        + parameters + arch_points(bulge, type) + ' ';
}

const std::string SQUARE = "bezier_patch { 2, 2 accuracy 1e-6 0, x, y, x + y ";

Line towards_square(double u, double v)
{
    return {{u, v, -1}, {0, 0, 1}};
}

TEST(Bicubic_Patch, EveryTypeFindsAParabolicArchWithItsNormalsAndUvAtAnySize)
{
    for (const int type : {0, 1, 2, 3})
        for (const double size : {1.0, 0.01, 1e4}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", size " << size);
            const auto patch =
                object_from_text(arch(type, 3, "uv_vectors <1, 2>, <3, 6>") + "scale " + std::to_string(size) + '}');
            // The ray runs at the height 0.48 = 3 u (1 − u), which holds for u = 0.2 and u = 0.8.
            // It starts at x = 2 and comes down along x, so u = 0.8 is met first, at depth 1.2. At
            // y = 0.3 the uv_vectors give v = 2 + 4 * 0.3 = 3.2.
            const auto hits = hits_along(*patch, {size * Vector{2, 0.3, 0.48}, {-1, 0, 0}});
            ASSERT_EQ(hits.size(), 2U);
            for (const auto& [hit, u] : {std::pair{hits[0], 0.8}, {hits[1], 0.2}}) {
                const UV_Vect uv = patch->Methods->UVCoord(*patch, hit);
                EXPECT_NEAR(hit.Depth / size, 2 - u, 1e-3);
                EXPECT_THAT(normal_at(hit), is_near(normalised({6 * u - 3, 0, 1}), 1e-3));
                EXPECT_THAT((Vector{uv.u, uv.v}), is_near({1 + 2 * u, 3.2, 0}, 1e-3));
            }
        }
}

TEST(Bicubic_Patch, StepsAndFlatnessDecideHowFarTheNetIsSplit)
{
    // The height at u = 1/4: 0 unsplit, 3/8 on the chord of a half, 9/16 on the surface.
    const std::pair<std::string, double> cases[] = {
        {"", 0},
        {"v_steps 3", 0},
        {"u_steps 1", 0.375},
        {"u_steps 2", 0.5625},
        {"u_steps 2 flatness 1.1", 0},
        {"u_steps 2 flatness 0.9", 0.375},
        {"u_steps 1e9 v_steps 1e9", 0.5625},
    };
    // Unsplit, the net spans its corners, all at height 0. One split in u puts a joint at u = 1/2,
    // height 3/4, and the chord to it is 3/8 high at u = 1/4; a second split puts a joint there.
    // The inner control points rise 1 above the flat net, so flatness 1.1 stops at once and 0.9
    // allows one split. Counts of 1e9 must still come to an end.
    for (const std::string type : {"0 ", "1 "})
        for (const auto& [limits, height] : cases) {
            const auto patch = object_from_text("bicubic_patch { type " + type + limits + arch_points(3) + '}');
            EXPECT_NEAR(depths_along(*patch, towards_square(0.25, 0.3)).at(0), 1 + height, 1e-9) << type << limits;
        }
}

TEST(Bicubic_Patch, MapType8FollowsThePatchInACopy)
{
    const Workspace workspace;
    workspace.write("map.ppm", "P3 2 2 255  255 0 0  0 255 0  0 0 255  255 255 0\n");
    const auto scene = [](const std::string& shape, const char* map_type) {
        return "#declare Shape = " + shape + "pigment { image_map { ppm \"map.ppm\" map_type " + map_type
            + "} } finish { ambient 1 } } camera { location -4 * z } object { Shape rotate 80 * z scale 2 translate "
              "-0.13 }";
    };
    const Picture planar = workspace.render(scene(SQUARE, "0"));
    for (const int type : {1, 2})
        EXPECT_LT(differing_share(workspace.render(scene(arch(type, 0), "8")), planar), 0.01) << type;
    // With uv running from 1 down to 0 the map is turned half round. The picture must change,
    // which shows that the map follows the uv of the patch and that the comparison above is able
    // to fail.
    EXPECT_GT(differing_share(workspace.render(scene(arch(2, 0, "uv_vectors 1, 0"), "8")), planar), 0.1);
}

TEST(Bezier_Patch, WeightsMakeAQuarterCylinderAlsoInACopyOfATracedPatch)
{
    // The weight sqrt(0.5) at the middle point turns a quadratic curve into an exact quarter
    // circle. The trace makes Quarter answer a ray before it is copied, so anything prepared for
    // that ray must not spoil the copy, whose radius is 2.
    const auto patch = object_from_text(R"(
        #declare W = sqrt(0.5);
        #declare Quarter = bezier_patch { 3, 2 rational accuracy 1e-7
            <1, 0, 0, 1>, <1, 1, 0, W>, <0, 1, 0, 1>, <1, 0, 1, 1>, <1, 1, 1, W>, <0, 1, 1, 1> }
        #declare Point = trace(Quarter, <0, 0, 0.5>, <1, 1, 0>);
        object { Quarter scale 2 })");
    for (double angle = 0.05; angle < PI / 2; angle += 0.1) {
        const Vector outwards{std::cos(angle), std::sin(angle), 0};
        const auto hits = hits_along(*patch, {{0, 0, 0.7}, outwards});
        ASSERT_EQ(hits.size(), 1U) << angle;
        EXPECT_NEAR(hits[0].Depth, 2, 1e-6);
        EXPECT_THAT(normal_at(hits[0]), is_near(outwards, 1e-6));
    }
}

TEST(Bezier_Patch, NormalSignLeastDepthAndBox)
{
    const auto square = object_from_text("bezier_patch { 2, 2 z, x + z, y + z, 1 translate x }");
    EXPECT_THAT(normal_at(hits_along(*square, towards_square(1.3, 0.4)).at(0)), is_near({0, 0, -1}));
    // The surface is at z = 1. A hit 0.05 away counts while one 0.03 away is dropped, so the least
    // depth must stay between the two.
    EXPECT_THAT(depths_along(*square, {{1.3, 0.4, 0.95}, {0, 0, 1}}), ElementsAre(DoubleNear(0.05, 1e-9)));
    EXPECT_THAT(depths_along(*square, {{1.3, 0.4, 0.97}, {0, 0, 1}}), IsEmpty());
    EXPECT_THAT(square->BBox.lower(), is_near({1, 0, 0}));
}

TEST(Bezier_Patch, ARayInTheSurfaceOrAnAccuracyBeyondReachEndsTheSearch)
{
    const auto square = object_from_text("bezier_patch { 2, 2 accuracy 1e-300 0, x, y, x + y }");
    EXPECT_THAT(depths_along(*square, towards_square(0.3, 0.4)), ElementsAre(DoubleNear(1, 1e-9)));
    // This ray lies in the square from depth 1 to depth 2. Any number of hits in that range will
    // do, even none; what matters is that the search returns.
    EXPECT_THAT(depths_along(*square, {{-1, 0.4, 0}, {1, 0, 0}}), testing::Each(DoubleNear(1.5, 0.5)));
}

TEST(Trimming, KeepsJustTheRegionThatTheCurvesDescribe)
{
    // Each quarter of the circle is a rational curve with its own weights; previous and first
    // stand for end points already given. Hole moves the circle of radius 0.4 to the origin,
    // scales it to half-axes 0.2 and 0.1 and turns it, which leaves 0.1 along u and 0.2 along v.
    const std::string declarations = R"(
        #declare W = sqrt(0.5);
        #declare Circle = trimmed_by {
            3 rational <1, 0, 1>, <1, 1, W>, <0, 1, 1>       3 rational previous, 1, <-1, 1, W>, <-1, 0, 1>
            3 rational <-1, 0, 1>, <-1, -1, W>, <0, -1, 1>   3 rational previous 1, <1, -1, W>, first, 1
            scale 0.4 translate 0.5 }
        #declare Hole = trimmed_by { Circle type 1 translate -0.5 scale <0.5, 0.25> rotate 90 translate 0.5 } )";
    const auto in_ellipse = [](double u, double v, double a, double b) {
        return sqr((u - 0.5) / a) + sqr((v - 0.5) / b) < 1;
    };
    const std::pair<std::string, std::function<bool(double, double)>> cases[] = {
        {"Circle", [&](double u, double v) { return in_ellipse(u, v, 0.4, 0.4); }},
        {"Circle } trimmed_by { Hole",
         [&](double u, double v) { return in_ellipse(u, v, 0.4, 0.4) && !in_ellipse(u, v, 0.1, 0.2); }},
        // Lines are added between the curves, and back to the start.
        {"type 1 2 0.2, <0.8, 0.2> 2 0.8, <0.2, 0.8>",
         [](double u, double v) { return std::max(std::abs(u - 0.5), std::abs(v - 0.5)) > 0.3; }},
        {"4 0, <1/3, 0>, <2/3, 0>, 1", [](double u, double v) { return v > cube(u) && v < u; }},
        // A motion leaves alone what comes after it.
        {"2 0, <1, 0> scale 0.5 2 previous, <0, 1>", [](double u, double v) { return 2 * u + v < 1; }},
        {"2 0, <1, 0> #declare I = 1; #while (I <= 1500) 2 previous, <1 - I / 1500, I / 1500> #declare I = I + 1; #end",
         [](double u, double v) { return u + v < 1; }},
    };
    for (const auto& [curves, is_kept] : cases) {
        const auto patch = object_from_text(declarations + SQUARE + "trimmed_by { " + curves + " } }");
        int wrong = 0;
        // A ray counts as wrong when it misses where the surface is kept or hits where it is cut
        // away. The odd start of u keeps the samples off the straight edges, where rounding would
        // decide.
        for (double u = 0.0113; u < 1; u += 0.025)
            for (double v = 0.025; v < 0.99; v += 0.0475) // one row is level with the joints of the circle
                wrong += depths_along(*patch, towards_square(u, v)).empty() == is_kept(u, v);
        EXPECT_EQ(wrong, 0) << curves;
    }
}

TEST(Patch_Statements, ErrorsAndWarnings)
{
    const std::string points = arch_points(1) + '}';
    // The closing brace is part of the points, so those entries are complete statements. The
    // endless #while can only end through the limit on trims.
    expect_errors({
        {"bicubic_patch {" + points, "Undefined bicubic patch type."},
        {"bicubic_patch { type 2 accuracy 0" + points, "accuracy must be greater than zero"},
        {"bezier_patch { 2, 2 accuracy -1", "accuracy must be greater than zero"},
        {"bezier_patch { 2, 5", "Wrong number of control points"},
        {SQUARE + "trimmed_by { } }", "at least one curve"},
        {SQUARE + "trimmed_by { type 2", "Wrong trim type"},
        {SQUARE + "trimmed_by { 5", "Trimming shape: wrong number of control points"},
        {SQUARE + "trimmed_by { 2 first, 1 } }", "expected"},
        {SQUARE + "#while (1) trimmed_by { 2 0, 1 } #end }", "To many trims"},
        {arch(1, 0) + '}' + SQUARE + "pigment { image_map { pattern 2, 2 { bozo } map_type 8 } } }", "map_type 8"},
    });
    expect_messages({
        {"bicubic_patch { type 4" + points, "Using type 1."},
        {"bicubic_patch { 1 2 2" + points, "Should use keywords"},
        {"bicubic_patch { 2 0.1 2 2" + points, "Should use keywords"},
        {"bicubic_patch { type 2 u_steps 2" + points, "useless with current bicubic type"},
        {"bicubic_patch { type 1 accuracy 0.1" + points, "useless with current bicubic type"},
    });
}

} // namespace
} // namespace halcyra
