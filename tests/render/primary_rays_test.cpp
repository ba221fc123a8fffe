/*
 * Checks the rays that leave the camera. The fixture's tests call create_ray directly, after
 * setting up a camera and running Init_Primary_Rays, and compare origin and direction with values
 * worked out by hand. The Camera tests render whole scenes instead, to check the warning about
 * solid objects, the objects a ray starts in, and a camera with a normal.
 */
#include "render/primary_rays.h"

#include "core/options.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "render/focal_blur.h"
#include "render/frame.h"
#include "support/matchers.h"
#include "support/program.h"

namespace halcyra {
namespace {

/// A picture of 200 by 100 from a camera at the origin with an angle of 180°.
class PrimaryRays : public testing::Test {
protected:
    // The members below are initialised before this body runs, so they hold the settings from
    // before the test changed them.
    PrimaryRays()
    {
        run_state.picture.width = 200;
        run_state.picture.height = 100;
        frame.camera = Create_Camera();
        frame.camera->Right = {2, 0, 0};
        frame.camera->Angle = 180;
    }

    // Options and picture form are global, so they are put back here, and the blur data and the
    // scene are freed, lest they reach the next test.
    ~PrimaryRays() override
    {
        settable_options() = saved_options;
        run_state.picture = saved_picture;
        Free_Focal_Blur();
        Destroy_Scene();
    }

    Options saved_options = options;
    Picture_Form saved_picture = run_state.picture;
};

TEST_F(PrimaryRays, EachProjectionMapsTheScreenItsOwnWay)
{
    using enum Projection;
    // h is both the sine and the cosine of 45°. The omnimax angle is an odd polynomial in the
    // distance from the axis, taken at 0.5: the divisors 2, 8 and 32 are the first, third and
    // fifth powers of one half.
    const double h = std::sqrt(0.5), omnimax_angle = 1.411269 / 2 - 0.09439 / 8 + 0.25674 / 32;
    // The pixel 150, 24 lies a quarter of the width right of the axis and a quarter of the height
    // above it. Where a projection turns the screen into angles, a quarter of 180° is 45°, hence
    // h. Where it stays flat, the offset is 0.25, and sideways it is doubled by the length of
    // Right. Directions are given at any length, since they are normalised before the comparison.
    // No expected ray means that the pixel lies outside the projection's image.
    const struct {
        Projection projection;
        double x, y; ///< the camera's axis is at 100, 49
        std::optional<Line> expected;
    } cases[] = {
        {Perspective, 0, 0, Line{{}, {-1, 0.49, 1}}},
        {Orthographic, 150, 24, Line{{0.5, 0.25, 0}, {0, 0, 1}}},
        {Fisheye, 0, 0, std::nullopt},
        {Fisheye, 100, 49, Line{{}, {0, 0, 1}}},
        {Fisheye, 75, 49, Line{{}, {-1, 0, 1}}},
        {Fisheye, 100, 24, Line{{}, {0, 1, 1}}},
        {Ultra_Wide_Angle, 150, 24, Line{{}, {2 * h, h, 0.5}}},
        {Omnimax, 100, 24, Line{{}, {0, std::tan(omnimax_angle), 1}}},
        {Omnimax, 100, 89, std::nullopt},
        {Panoramic, 150, 24, Line{{}, {2 * h, 1, h}}},
        {Panoramic, 100, 99, Line{{}, {0, -1, 0}}},
        {Cylinder_1, 150, 24, Line{{}, {2 * h, 0.25, h}}},
        {Cylinder_2, 150, 24, Line{{}, {0.5, h, h}}},
        {Cylinder_3, 150, 24, Line{{0, 0.25, 0}, {2, 0, 1}}},
        {Cylinder_4, 150, 24, Line{{0.5, 0, 0}, {0, 1, 1}}},
        // Where the two screen coordinates differ, so that neither can stand for the other
        {Orthographic, 50, 24, Line{{-0.5, 0.25, 0}, {0, 0, 1}}},
        {Ultra_Wide_Angle, 50, 24, Line{{}, {-2 * h, h, 0.5}}},
        {Panoramic, 50, 24, Line{{}, {-2 * h, 1, h}}},
        {Cylinder_1, 50, 24, Line{{}, {-2 * h, 0.25, h}}},
        {Cylinder_2, 50, 24, Line{{}, {-0.5, h, h}}},
        {Cylinder_3, 50, 24, Line{{0, 0.25, 0}, {-2 * h, 0, h}}},
        {Cylinder_4, 50, 24, Line{{-0.5, 0, 0}, {0, h, h}}},
    };
    for (const auto& [projection, x, y, expected] : cases) {
        SCOPED_TRACE(testing::Message() << "projection " << static_cast<int>(projection) << " at " << x << ", " << y);
        frame.camera->Camera_Type = projection;
        // Must follow each change of the camera and come before the next create_ray.
        Init_Primary_Rays();
        const auto ray = create_ray(x, y);
        // Ends the test on a mismatch, so that expected is known to hold a ray wherever it is read
        // below.
        ASSERT_EQ(ray.has_value(), expected.has_value());
        if (ray) {
            EXPECT_THAT(ray->Initial, is_near(expected->Initial));
            EXPECT_THAT(ray->Direction, is_near(normalised(expected->Direction)));
        }
    }
}

TEST_F(PrimaryRays, BlurredOnesStartAllOverTheLensAndMeetInTheFocalPlane)
{
    Camera& camera = *frame.camera;
    // With this length the ray through 150, 24 runs along <0.5, 0.25, 2>, so at the focal distance
    // 8 it passes through <2, 1, 8>, whatever point of the lens it starts from.
    camera.Direction = {0, 0, 2};
    camera.Aperture = 2;
    camera.Focal_Distance = 8;
    for (const int samples : {4, 7, 8, 19, 37, 100}) {
        SCOPED_TRACE(samples);
        camera.Blur_Samples = samples;
        // The blur is set up again for each number of samples, before any ray asks for a sample by
        // its index.
        Init_Focal_Blur(camera);
        Init_Primary_Rays();
        Extent starts;
        for (int i = 0; i < samples; ++i) {
            const Ray ray = create_ray(150, 24, i).value();
            EXPECT_THAT(ray.at(8 / ray.Direction.z), is_near({2, 1, 8}));
            starts.include(ray.Initial);
        }
        // A product above zero means that the starts spread in both x and y, not just along a
        // line.
        EXPECT_GT(starts.lengths().x * starts.lengths().y, 0);
        // Together the two bounds place the lowest starts between -0.6 and 0 and the highest
        // between 0 and 0.6, so the samples surround the middle of the lens and stay near it.
        EXPECT_THAT(starts.lower, is_near({-0.3, -0.3, 0}, 0.3));
        EXPECT_THAT(starts.upper, is_near({0.3, 0.3, 0}, 0.3));
    }
}

TEST(Camera, WarnsOnceInsideASolidObject)
{
    const std::string warning = "Camera is inside a non-hollow object.";
    const std::string messages = run_scene("camera { orthographic } sphere { 0, 9 }").messages;
    EXPECT_THAT(messages, testing::HasSubstr(warning));
    // First and last occurrence coincide only if there is just one. The check above rules out that
    // both searches found nothing.
    EXPECT_EQ(messages.find(warning), messages.rfind(warning));
    EXPECT_THAT(run_scene("sphere { 0, 9 hollow }").messages, testing::Not(testing::HasSubstr(warning)));
}

TEST(Camera, StartsInsideTheSameObjectsWithOrWithoutTheTree)
{
    // Off the middle of nested glass balls, one of them what a light looks like, so that every ray bends where it
    // leaves them. A ball the camera is outside of lies in the way too.
    const std::string scene = R"(
        camera { location <0.4, 0.3, -0.2> look_at <2, 0, 9> }
        #declare Glass = material { texture { pigment { rgbf 0.9 } } interior { ior 1.5 } }
        sphere { 0, 2 material { Glass } }
        sphere { <0.2, 0, 0>, 1 material { Glass } interior { ior 1.2 } }
        light_source { <9, 9, -9> rgb 1 looks_like { sphere { <0.5, 0.2, 0>, 0.5 material { Glass } } } }
        sphere { <1, 0, 1.5>, 0.3 pigment { rgb x } }
        plane { z, 9 pigment { checker rgb 1, rgb y scale 0.5 } })";
    const std::string warning = "Camera is inside a non-hollow object.";
    // The two runs differ only in the switch for the tree. Rays that started with a different set
    // of enclosing glass would bend differently and shift the checkered plane behind.
    const Outcome everything = run_scene(scene, "-MB"), tree = run_scene(scene, "+MB1");
    EXPECT_THAT(everything.messages, testing::HasSubstr(warning));
    EXPECT_THAT(tree.messages, testing::HasSubstr(warning));
    // No pixel may differ, as both ways must find the same enclosing objects.
    EXPECT_EQ(differing_share(decode_ppm(everything.output), decode_ppm(tree.output)), 0);
}

TEST(Camera, ANormalBendsItsRays)
{
    const std::string ball = "sphere { 5 * z, 1 pigment { rgb 1 } }";
    // Bent rays move the ball's outline, so more than 2 % of the pixels must change.
    EXPECT_GT(differing_share(render(ball), render("camera { normal { bumps 0.5 scale 0.2 } }" + ball)), 0.02);
}

} // namespace
} // namespace halcyra
