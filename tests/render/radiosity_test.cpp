#include "render/radiosity.h"

#include "render/radiosity_cache.h"
#include "support/matchers.h"
#include "support/program.h"

namespace halcyra {
namespace {

using testing::HasSubstr;

TEST(Radiosity, EveryRunOfDirectionsFromTheFirstIsSpreadEvenly)
{
    Vector sum;
    double lowest = 1;
    for (int n = 1; n <= RADIOSITY_DIRECTION_COUNT; ++n) {
        sum += Radiosity_Direction(n - 1);
        lowest = std::min(lowest, Radiosity_Direction(n - 1).z);
        ASSERT_LT(length(sum - Vector{0, 0, 0.685 * n}), 3) << n;
    }
    EXPECT_NEAR(lowest, 0.117, 0.005);
}

/// A white floor between a red wall on the left and a green one on the right, seen from above.
std::string room(const std::string& settings = "")
{
    return "global_settings { radiosity { gray_threshold 0 distance_maximum 2 " + settings + R"( } }
        camera { location 1.8 * y right x look_at 0 }
        light_source { 1.5 * y rgb 1 }
        #default { finish { ambient 0.3 diffuse 0.4 } }
        plane { y, 0 pigment { rgb 1 } }
        plane { x, -1 pigment { rgb x } }
        plane { -x, -1 pigment { rgb y } })";
}

TEST(Radiosity, WallsTintTheFloorBesideThem)
{
    for (const std::string settings : {"", "count 30 recursion_limit 7", "error_bound 1e-60"}) {
        const Picture picture = render(room(settings), "+QR +W16 +H16");
        const Pixel left = picture.at(1, 8), right = picture.at(15, 8);
        EXPECT_GT(left[0], left[1] + 10) << settings;
        EXPECT_GT(right[1], right[0] + 10) << settings;
    }
    const Pixel plain = render(room()).at(2, 16);
    EXPECT_EQ(plain[0], plain[1]);
}

TEST(Radiosity, UnderAnEvenSkyTheAmbientLightIsTheSkysColourNormalised)
{
    // The brightness 1.2 is divided by red + green + blue of the sky, and half of the colour is turned to grey.
    const Pixel pixel = render(R"(
        global_settings { radiosity { brightness 1.2 } }
        background { rgb <0.1, 0.2, 0.3> }
        plane { -z, -1 pigment { rgb 1 } finish { ambient 0.5 } })",
                               "+QR")
                            .centre();
    EXPECT_NEAR(pixel[0], 0.15 * 255, 1);
    EXPECT_NEAR(pixel[1], 0.20 * 255, 1);
    EXPECT_NEAR(pixel[2], 0.25 * 255, 1);
}

TEST(Radiosity, ASampleLightsWhatItMeetsButFollowsNoFurtherRays)
{
    // The camera sees only the floor, which takes all its light from the glass dome around it. A sample lights the dome
    // by its pigment alone: a mirror on the dome, bumps on it or another sky beyond it leave the floor as it was.
    const auto floor_under = [](const std::string& dome, const std::string& sky = "rgb <0.9, 0.1, 0.1>") {
        return R"(global_settings { radiosity { count 10 gray_threshold 0 } }
            light_source { <0, 0, -4> rgb 1 }
            plane { -z, -1 pigment { rgb 1 } finish { ambient 0.9 diffuse 0 } }
            sphere { 0, 20 hollow pigment { rgbf <0.1, 0.2, 0.6, 0.5> } finish { ambient 0.5 diffuse 0.5 } )"
            + dome + " } background { " + sky + " }";
    };
    const Picture plain = render(floor_under(""), "+QR +W8 +H8");
    for (const std::string& scene :
         {floor_under("finish { reflection 0.5 }"), floor_under("normal { bumps 2 scale 0.3 }"),
          floor_under("", "rgb <0.1, 0.9, 0.1>")})
        EXPECT_EQ(render(scene, "+QR +W8 +H8"), plain) << scene;
}

TEST(Radiosity, TheFramesOfAStillSceneAreEquallyBright)
{
    const Workspace workspace;
    ASSERT_EQ(workspace.run_scene(room(), "+QR +KFF3 +Oframe.ppm").exit_code, 0);
    EXPECT_LT(differing_share(decode_ppm(workspace.read("frame1.ppm")), decode_ppm(workspace.read("frame3.ppm")), 12),
              0.1);
    EXPECT_FALSE(workspace.has("scene.rca"));
}

TEST(RadiosityCache, AnAbortedTraceLeavesItsFirstBounceForTheNextOne)
{
    const Workspace workspace;
    const Options saved = options;
    options.scene_name = workspace.path("scene");
    options.Radiosity = options.User_Abort_Flag = true;
    options.radiosity.radiosity_dist_max = 1;

    Open_Radiosity_Cache();
    Octree_Block sample{{1, 2, 3}, 0.5, 0.25, 1, {0, 0, 1}, {-1, 0, 0}, {0.25, 0.5, 0.75}, {}};
    store_radiosity_sample(sample);
    sample.bounce_depth = 2;
    store_radiosity_sample(sample);
    radiosity.first_bounce_sum = {1, 1, 1};
    radiosity.first_bounce_count = 1;
    settle_radiosity_brightness();
    finish_radiosity_pretrace();
    Close_Radiosity_Cache();
    EXPECT_EQ(workspace.read("scene.rca"), "C1\t1\t2\t3\t7f7ffe\t0.2500\t0.5000\t0.7500\t0.5\t0.25\t007f7f\nB1.1\nP\n");

    options.Continue_Trace = true;
    options.User_Abort_Flag = false;
    options.radiosity.radiosity_gray = 0;
    Open_Radiosity_Cache();
    EXPECT_TRUE(radiosity.pretrace_done);
    radiosity.first_bounce_sum = {1, 1, 1};
    radiosity.first_bounce_count = 1;
    settle_radiosity_brightness(); // it is settled already
    EXPECT_NEAR(Radiosity_Ambient({1.05, 2, 3}, {0, 0, 1}, 1, camera_ray_context()).green, 0.5 * 1.1, 1e-6);
    Close_Radiosity_Cache();
    EXPECT_FALSE(workspace.has("scene.rca"));
    options = saved;
}

TEST(RadiosityCache, DamagedLinesAreSkippedAndAParseErrorKeepsTheFile)
{
    const Workspace workspace;
    workspace.write("scene.rca",
                    "C1 0 0 0 7ffe7f 1 1 1 0.5 0.5 fe7f7f\r\n\n"
                    "C1 0 0 0 7ffe7f 1 1 1 0 0.5 fe7f7f\n"
                    "Bnan\n"
                    "C1 nan 0 0 7ffe7f 1 1 1 0.5 0.5 fe7f7f\n"
                    "C1 -3e7 0 0 7ffe7f 1 1 1 0.5 0.5 fe7f7f\n"
                    "C1 0 0 0 7f7f7f 1 1 1 0.5 0.5 fe7f7f\n"
                    "C1 0 0 0 7ffe7f7f7f7f7f7f7f7f7f 1 1 1 0.5 0.5 fe7f7f\n"
                    "C1 0 0 0 7ffe7f 1 1 1 0.5 0.5 fe7");
    EXPECT_EQ(workspace.run_scene("sphere {", "+QR +C +Oscene.ppm").exit_code, 1);
    EXPECT_THAT(workspace.run_scene(room(), "+QR +C +Oscene.ppm").messages, HasSubstr("Reloaded 1 values"));
    EXPECT_GT(decode_ppm(workspace.read("scene.ppm")).centre()[2], 0);
}

TEST(RadiosityCache, AFullDiskIsReportedAndCostsNoPicture)
{
    const Workspace workspace;
    const Picture expected = workspace.render(room("count 9"), "+QR");
    const Outcome outcome = workspace.shell(
        "{ (trap '' XFSZ; ulimit -f 1; halcyra +Iscene +W32 +H32 +QR +FP +O-) 2>&1 >&3 | cat >&2; } 3>&1 | cat");
    EXPECT_THAT(outcome.messages, HasSubstr("Error writing radiosity cache file scene.rca"));
    EXPECT_TRUE(decode_ppm(outcome.output) == expected);
}

} // namespace
} // namespace halcyra
