#include "render/radiosity.h"

#include "core/numbers.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "probe.h"
#include "render/frame.h"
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

/// The means of each channel over the whole picture, then over each of its quarters.
std::vector<Vector> channel_means(const Picture& picture)
{
    std::vector<Vector> means(5);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const Pixel& pixel = picture.at(x, y);
            const Vector colour{1.0 * pixel[0], 1.0 * pixel[1], 1.0 * pixel[2]};
            means[0] += colour / (picture.width * picture.height);
            means[1 + 2 * (2 * y / picture.height) + 2 * x / picture.width] +=
                colour * 4 / (picture.width * picture.height);
        }
    return means;
}

TEST(Radiosity, ReusedSamplesGiveTheLightOfSamplesTakenEverywhere)
{
    // The floor shows just the light that it gets from the lit walls, through a quarter of its ambient.
    const auto floor = [](const std::string& settings) {
        return "global_settings { radiosity { gray_threshold 0 distance_maximum 2 " + settings + R"( } }
            camera { location 1.8 * y right x look_at 0 }
            light_source { <0.3, 1, 0.2> rgb 1 }
            plane { y, 0 pigment { rgb 1 } finish { ambient 0.25 diffuse 0 } }
            plane { x, -1 pigment { rgb x } finish { ambient 0 diffuse 1 } }
            plane { -x, -1 pigment { rgb y } finish { ambient 0 diffuse 1 } })";
    };
    const std::string tiny_bound = "error_bound 1e-60";
    ASSERT_EQ(reported_count(floor(tiny_bound), "+QR", "Radiosity samples reused:"), 0);
    ASSERT_GT(reported_count(floor(""), "+QR", "Radiosity samples reused:"), 32 * 32 / 2);

    // Interpolating moves the mean of this picture by up to 2.8 levels and that of a quarter by up to 5.1, over
    // counts from 9 to 200, two places of the camera and of the lamp, and with nearest counts from 1 to 6.
    for (const std::string count : {"count 9", "count 30", "count 100"}) {
        const auto reused = channel_means(render(floor(count), "+QR"));
        const auto anew = channel_means(render(floor(count + " " + tiny_bound), "+QR"));
        EXPECT_THAT(reused[0], is_near(anew[0], 4)) << count;
        for (int quarter = 1; quarter <= 4; ++quarter)
            EXPECT_THAT(reused[quarter], is_near(anew[quarter], 7.5)) << count << ", quarter " << quarter;
    }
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

TEST(RadiosityCache, NearSamplesAreWeighedByDistanceAndTurningAndFollowTheirGradients)
{
    // A red sample at the origin that holds for 1 and a green one at x that holds for 2: with the error bound 0.4 they
    // reach 0.4 and 0.8 along the x axis, with the weights 1 - distance / reach.
    const struct {
        const char* name;
        double x;
        Colour expected;
        double weight = 1;
        Vector normal = {0, 0, 1};
        Vector red_to_nearest = {0, 1, 0};
        std::array<Colour, 3> red_gradients = {}; ///< along x, y and z
        double error_scale = 1;                   ///< of the ray that takes the samples and of the one that reuses them
    } cases[] = {
        {"the red one alone", 0.1, {1, 0, 0}},
        {"both, weighed 1/4 and 1/8", 0.3, {2.0 / 3, 1.0 / 3, 0}},
        {"the green one alone", 0.45, {0, 1, 0}},
        // The bound 0.6 lets them reach 0.6 and 1.2.
        {"a faint ray, weighed 1/3 and 1/2", 0.4, {0.4, 0.6, 0}, 0.05},
        // The error grows by 2 sqrt(1 - cos) = 0.02, to 0.32 and 0.37 of 0.4.
        {"a turned surface, weighed 1/5 and 3/40",
         0.3,
         {8.0 / 11, 3.0 / 11, 0},
         1,
         {0, std::sqrt(1 - sqr(0.9999)), 0.9999}},
        // Along the way to the red sample's nearest surface, half a unit away, it reaches 0.2.
        {"towards the nearest surface", 0.3, {0, 1, 0}, 1, {0, 0, 1}, {1, 0, 0}},
        {"along a gradient",
         0.1,
         {0.9, 0.2, 0.05},
         1,
         {0, 0, 1},
         {0, 1, 0},
         {Colour{-1, 2, 0.5}, Colour{9, 9, 9}, Colour{9, 9, 9}}},
        {"along a steep gradient", 0.1, {1, 0, 0.5}, 1, {0, 0, 1}, {0, 1, 0}, {Colour{20, -20, 5}}},
        // Twice the bound lets them reach 0.8 and 1.6, and files the red one in a cell that a point at 0.7 looks in.
        {"a ray that may make do with rougher light, weighed 1/8 and 13/16",
         0.7,
         {2.0 / 15, 13.0 / 15, 0},
         1,
         {0, 0, 1},
         {0, 1, 0},
         {},
         2},
    };

    const Workspace workspace;
    const Options saved = options;
    const Scene_Settings saved_settings = scene_settings;
    settable_options().scene_name = workspace.path("scene");
    settable_options().Radiosity = true;
    frame.settings.radiosity.radiosity_dist_max = 1;
    frame.settings.radiosity.radiosity_gray = 0;
    frame.settings.radiosity.radiosity_brightness = 1;
    for (const auto& [name, x, expected, weight, normal, red_to_nearest, red_gradients, error_scale] : cases) {
        SCOPED_TRACE(name);
        Open_Radiosity_Cache();
        store_radiosity_sample({{0, 0, 0}, 1, 0.5, 1, {0, 0, 1}, red_to_nearest, {1, 0, 0}, red_gradients},
                               error_scale);
        store_radiosity_sample({{1, 0, 0}, 2, 0.5, 1, {0, 0, 1}, {0, 1, 0}, {0, 1, 0}, {}}, error_scale);
        Trace_Context context = camera_ray_context();
        context.radiosity_error_scale = error_scale;
        const Colour colour = Radiosity_Ambient({x, 0, 0}, normal, weight, context);
        EXPECT_EQ(radiosity.samples_reused, 1);
        EXPECT_NEAR(colour.red, expected.red, 1e-6);
        EXPECT_NEAR(colour.green, expected.green, 1e-6);
        EXPECT_NEAR(colour.blue, expected.blue, 1e-6);
        Close_Radiosity_Cache();
    }
    settable_options() = saved;
    frame.settings = saved_settings;
}

TEST(RadiosityCache, AnAbortedTraceLeavesItsFirstBounceForTheNextOne)
{
    const Workspace workspace;
    const Options saved = options;
    const Scene_Settings saved_settings = scene_settings;
    const Run_State saved_run_state = run_state;
    settable_options().scene_name = workspace.path("scene");
    settable_options().Radiosity = run_state.user_abort = true;
    frame.settings.radiosity.radiosity_dist_max = 1;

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

    run_state.continue_trace = true;
    run_state.user_abort = false;
    frame.settings.radiosity.radiosity_gray = 0;
    Open_Radiosity_Cache();
    EXPECT_TRUE(radiosity.pretrace_done);
    radiosity.first_bounce_sum = {1, 1, 1};
    radiosity.first_bounce_count = 1;
    settle_radiosity_brightness(); // it is settled already
    EXPECT_NEAR(Radiosity_Ambient({1.05, 2, 3}, {0, 0, 1}, 1, camera_ray_context()).green, 0.5 * 1.1, 1e-6);
    Close_Radiosity_Cache();
    EXPECT_FALSE(workspace.has("scene.rca"));
    settable_options() = saved;
    frame.settings = saved_settings;
    run_state = saved_run_state;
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
