// Light buffers and the vista buffer may only make a picture faster.
#include "render/projection_tree.h"
#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

using testing::HasSubstr;
using testing::Not;

/// Objects of many sizes on all sides of the origin, some of them around it, and a floor.
const std::string CLUTTER = R"(
    #declare S = seed(7);
    #macro Any() (2 * <rand(S), rand(S), rand(S)> - 1) #end
    #declare I = 0;
    #while (I < 60)
        sphere { 6 * Any(), 0.05 + 0.3 * rand(S) pigment { rgbf <1, 0.5, 0, rand(S)> } }
        box { 0, Any() * <2, 0.3, 0.3> rotate 180 * Any() translate 6 * Any() pigment { rgb <0, 1, 0.5> } }
        triangle { 0, 2 * Any(), Any() translate 6 * Any() pigment { rgb <0.5, 0, 1> } }
        #declare I = I + 1;
    #end
    torus { 2, 0.1 rotate 30 * x pigment { rgb 1 } }
    triangle { <-9, -1, -9>, <-8, -1, -9>, <9, -2, 9> pigment { rgb 1 } }
    plane { y, -7 pigment { rgb 1 } }
)";

void expect_same_picture(const std::string& scene, const std::string& switches, const std::string& buffer,
                         const std::string& statistics_row)
{
    const std::string common = "+W61 +H45 " + switches;
    const Outcome with = run_scene(scene, common + " +" + buffer), without = run_scene(scene, common + " -" + buffer);
    ASSERT_EQ(with.exit_code, 0) << with.messages;
    EXPECT_THAT(with.messages, HasSubstr(statistics_row));
    EXPECT_THAT(without.messages, Not(HasSubstr(statistics_row)));
    EXPECT_EQ(differing_share(decode_ppm(with.output), decode_ppm(without.output)), 0)
        << scene.substr(0, 120) << switches;
}

TEST(VistaBuffer, LeavesThePictureAsItIs)
{
    for (const std::string camera :
         {"location 0 look_at <1, -0.5, 2>", "location <3, 9, -14> look_at 0 angle 30",
          "right -2 * x direction 0.4 * z", "right 10 * x up 8 * y direction 3 * z orthographic rotate <20, 30, 0>"})
        for (const std::string switches : {"", "+A0.05", "+A0.05 +AM2 +R1", "+A0.05 +R2 +J9", "+QR +Q3"})
            expect_same_picture("camera { " + camera + " } light_source { 9 rgb 1 shadowless }"
                                    + "global_settings { radiosity { count 4 } }" + CLUTTER,
                                switches, "UV", "\nVista Buffer");
}

TEST(VistaBuffer, KeepsAllOfATurnedHeightField)
{
    const Workspace workspace;
    workspace.write("hills.pgm", "P2 3 3 255  255 90 255  120 0 200  255 160 255\n");
    const std::string scene = R"(
        height_field { pgm "hills.pgm" water_level 0.3 pigment { rgb 1 } rotate <-50, 30, 20> translate <-0.3, 0, 3> })";
    const Picture picture = workspace.render(scene, "+W90 +H70 +MB1 +UV");
    EXPECT_EQ(picture, workspace.render(scene, "+W90 +H70 +MB1 -UV"));
    EXPECT_GT(std::ranges::max(picture.pixels), Pixel{});
}

TEST(LightBuffers, LeaveThePictureAsItIs)
{
    const std::string scene = "camera { location <3, 5, -14> look_at -3 * y } light_source { 0 rgb 0.5 }" + CLUTTER;
    for (const std::string light :
         {"<20, 20, -20> rgb 1", "<0, -6.9, 0> rgb 1", "9 * y rgb 1 parallel point_at 0",
          "9 * y rgb 1 spotlight radius 30 falloff 40 point_at 0", "9 * y rgb 1 cylinder radius 8 falloff 9 point_at 0",
          "9 * y rgb 1 area_light x, z, 2, 2"})
        for (const std::string switches : {"", "+Q4"})
            expect_same_picture("light_source { " + light + " }" + scene, switches, "UL", "\nLight Buffer");
}

TEST(ProjectionTrees, FindTheNearestOfFewOrVeryManyObjectsOnOneLine)
{
    // Spheres one behind the other on the line of sight and towards the light: every ray that meets the row has all of
    // them to choose from, nearer and farther ones in no order.
    for (const int count : {3, 70, 300}) {
        const std::string row = "#declare I = 0; #while (I < " + std::to_string(count) + ")"
            + " sphere { <0, 0, mod(I * 37, " + std::to_string(count) + ")>, 0.4 + 0.1 * mod(I, 3)"
            + " pigment { rgb <mod(I, 2), mod(I, 5) / 4, 1> } } #declare I = I + 1; #end";
        const std::string scene = "camera { location -4 * z look_at 0 angle 20 } light_source { -40 * z rgb 1 }" + row;
        for (const std::string buffer : {"UV", "UL"})
            expect_same_picture(scene, "+MB0", buffer, buffer == "UV" ? "\nVista Buffer" : "\nLight Buffer");
    }
}

TEST(ProjectionTrees, FindTheNearestHitAmongVeryManyBoxesThatTheRayCrossesAndObjectsThatItMisses)
{
    // Balls beside the line of sight, in no order along it, whose boxes it crosses but whose surfaces it misses; every
    // seventh lies on the line, in a colour of its own. The box entered first is seldom that of the nearest hit.
    const std::string row = "#declare I = 0; #while (I < 200) #declare Off = 0.3 * min(mod(I, 7), 1);"
                            " sphere { <Off, Off, mod(I * 37, 200) / 10>, 0.35"
                            " pigment { rgb <mod(I, 2), mod(I, 5) / 4, mod(I, 3) / 2> } } #declare I = I + 1; #end";
    const std::string scene = "camera { location -4 * z look_at 0 angle 10 } light_source { -40 * z rgb 1 }" + row;
    for (const std::string buffer : {"UV", "UL"})
        expect_same_picture(scene, "+MB0", buffer, buffer == "UV" ? "\nVista Buffer" : "\nLight Buffer");
}

TEST(VistaBuffer, RefusesASkewCameraAndStandsAsideForACurvedScreen)
{
    expect_errors({{"camera { up <0.1, 1, 0> }" + CLUTTER, "Cannot use non-perpendicular camera vectors"}});
    for (const std::string camera : {"fisheye", "normal { bumps 0.1 }", "aperture 1 blur_samples 2 focal_point z"})
        expect_messages({{"camera { up <0.1, 1, 0> " + camera + " }" + CLUTTER, "Creating light buffers"}});
}

TEST(Tilings, PutEveryGridCoordinateIntoTheRangeOfItsTile)
{
    // Widths on either side of powers of two, where the shift of the quotient changes, up to a tile across the grid.
    std::vector<int> widths{3, 5, 7, 100, 993, 40000};
    for (int width = 1; width <= 1 << 16; width *= 2)
        widths.insert(widths.end(), {width - 1, width, width + 1});
    const int lowest = std::numeric_limits<Grid_Coordinate>::min(),
              highest = std::numeric_limits<Grid_Coordinate>::max();
    for (const int width : widths) {
        if (width < 1 || width > 1 << 16)
            continue;
        for (const int low : {lowest, -width, 0, highest - 2 * width}) {
            const int count = std::clamp((highest - low) / width, 3, 66);
            const Tiling tiling(low - width, width, count);
            int strays = 0;
            for (int position = lowest; position <= highest; ++position) {
                const int tile = tiling.tile_of(static_cast<Grid_Coordinate>(position));
                const Grid_Range range = tiling.range_of(tile);
                strays += tile < 0 || tile >= count || position < range.low || position > range.high;
            }
            EXPECT_EQ(strays, 0) << width << " from " << low;
        }
    }
}

TEST(DepthCodes, NeverRuleOutABoxThatComesNoDeeperThanTheReach)
{
    // A box at `depth` is ruled out only where its code lies above that of a reach at `depth` or beyond.
    const float infinity = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> depths{
        -infinity, -1e30F,     -1,      -0.0F, 0,     std::numeric_limits<float>::denorm_min(), 1e-30F,  0.999999F,
        1,         1.0000001F, 1.0001F, 3,     1e30F, std::numeric_limits<float>::max(),        infinity};
    for (const float depth : depths)
        for (const float reach : depths)
            if (depth <= reach) {
                EXPECT_LE(depth_code_below(depth), depth_code_above(reach)) << depth << " within " << reach;
                // The reach is taken from an offset, which points either way.
                EXPECT_LE(depth_code_below(depth), depth_code_above(-double{reach})) << depth << " within " << -reach;
            }
    // Where a depth is unknown, nothing is ruled out.
    EXPECT_EQ(depth_code_below(nan), LEAST_DEPTH_CODE);
    for (const float depth : depths)
        EXPECT_LE(depth_code_below(depth), depth_code_above(nan)) << depth;
    // Depths apart by more than the codes' resolution are told apart.
    EXPECT_GT(depth_code_below(2), depth_code_above(1.9F));
    EXPECT_GT(depth_code_below(1e6F), depth_code_above(1e5F));
}

TEST(ProjectionTrees, MayBeEmpty)
{
    for (const std::string objects : {"", "sphere { -5 * z, 1 pigment { rgb 1 } }"})
        EXPECT_EQ(render("light_source { 0 rgb 1 }" + objects, "Bounding_Threshold=0").centre(), Pixel{});
}

} // namespace
} // namespace halcyra
