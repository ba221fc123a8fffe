/*
 * Tests finished textures by calling the shading functions directly, without rendering a picture.
 * Texts are parsed through the helpers of surface_text.h, and then colours, perturbed normals,
 * opacity and copies are checked against values worked out by hand or rebuilt from the noise
 * functions. The last test needs no scene text: it fills in a Media and looks at the thresholds
 * that Prepare_Media derives from its settings.
 */
#include "core/memory.h"
#include "surface_text.h"
#include "textures/media.h"

namespace halcyra {
namespace {

constexpr Vector RED{1, 0, 0}, GREEN{0, 1, 0}, BLUE{0, 0, 1};

TEST(Pigment, MapsAndLists)
{
    // Where two entries share the position 0.5, that exact value takes the first one if another
    // entry follows, but the last one if the map ends there. In between, colours are mixed: 0.625
    // is halfway from 0.5 to 0.75, hence (0, 0.5, 0.5). A missing weight in an average counts as
    // 1, and weights that add up to zero give black instead of a division by zero.
    const std::vector<Sample_Case<Vector>> cases{
        {"gradient x", {0.25, 0, 0}, {0.25, 0.25, 0.25}},
        {"gradient x color_map { [0.5 rgb x] [0.5 rgb y] [0.75 rgb z] }", {0.1, 0, 0}, RED},
        {"gradient x color_map { [0.5 rgb x] [0.5 rgb y] [0.75 rgb z] }", {0.5, 0, 0}, RED},
        {"gradient x color_map { [0.5 rgb x] [0.5 rgb y] [0.75 rgb z] }", {0.625, 0, 0}, {0, 0.5, 0.5}},
        {"gradient x color_map { [0.5 rgb x] [0.5 rgb y] }", {0.5, 0, 0}, GREEN},
        {"gradient x color_map { [0, 0.5 color red 1 color green 1] }", {0.125, 0, 0}, {0.75, 0.25, 0}},
        {"gradient x color_map { [0 (<0, 0, 1, 0, 0>)] }", {0.7, 0, 0}, BLUE},
        {"gradient x pigment_map { [0 rgb x] [1 rgb z] }", {0.75, 0, 0}, {0.25, 0, 0.75}},
        {"gradient x pigment_map { [0 gradient y] } scale 2", {0, 1, 0}, {0.5, 0.5, 0.5}},
        {"average pigment_map { [rgb x] [3 rgb z] }", {}, {0.25, 0, 0.75}},
        {"average pigment_map { [1 rgb x] [-1 rgb z] }", {}, {}},
        {"checker rgb x", {0.5, 0, 0}, RED},
        {"checker rgb x", {1.5, 0, 0}, GREEN},
        {"hexagon pigment { rgb 0 }, pigment { rgb 0 } pigment { rgb z }", {1.2, 0, 0}, BLUE},
        {"#declare P = pigment { checker rgb x, rgb z scale 2 } P translate x", {0, 0, 0}, BLUE},
        {"#declare M = color_map { [0 rgb y] } wood color_map { M }", {}, GREEN},
    };
    for (const auto& [text, point, expected] : cases)
        EXPECT_THAT(rgb_at(pigment_from(text), point), is_near(expected, 1e-6)) << text;
}

TEST(Normal, TiltsAgainstTheRiseOfItsPattern)
{
    // Four samples at 0.02 give 0.02 × 4/3 of the gradient, and the gain is -5 × amount.
    const auto tilted = [](double gradient) { return normalised({-gradient * 0.4 / 3, 1, 0}); };
    // The default amount is 0.5. Under scale 4 the gradient is a quarter as steep, so bump_size 2
    // tilts like 0.5. A slope_map with level ends forms the curve 3t² - 2t³, whose slope at t =
    // 0.5 is 1.5. Maps blend the finished normals: at z = 0.25 the weights are 0.75 and 0.25, that
    // is 3 to 1.
    const std::vector<Sample_Case<Vector>> cases{
        {"gradient x 1", {0.5, 0, 0}, tilted(1)},
        {"gradient x", {0.5, 0, 0}, tilted(0.5)},
        {"gradient x bump_size 2 scale 4", {0.5, 0, 0}, tilted(0.5)},
        {"gradient x 1 slope_map { [0 <0, 0>] [1 <1, 0>] }", {0.5, 0, 0}, tilted(1.5)},
        {"planar 1", {0, 5, 0}, tilted(0)},
        {"bumps 0", {0.3, 0, 0}, tilted(0)},
        {"checker normal { gradient x 1 }", {0.5, 0, 0}, tilted(1)},
        {"checker normal { gradient x 1 }", {1.5, 0, 0}, tilted(0)},
        {"gradient z normal_map { [0 bumps 0] [1 gradient x 9] }",
         {0.5, 0, 0.25},
         normalised(3 * tilted(0) + tilted(9))},
        {"average normal_map { [3 bumps 0] [gradient x 9] }", {0.5, 0, 0}, normalised(3 * tilted(0) + tilted(9))},
        {"quilted 1 control0 0 control1 0", {1, 0.5, 0.5}, normalised({-0.5 * 0.125 * 1.154700538, 1, 0})},
    };
    for (const auto& [text, point, expected] : cases)
        EXPECT_THAT(Perturb_Normal({0, 1, 0}, normal_from(text), point, nullptr), is_near(expected, 2e-3)) << text;
}

TEST(Normal, NoisyFormulas)
{
    Initialize_Noise();
    const Vector p{0.3, 0.15, -0.4};
    Vector ripples, waves, wrinkles;
    for (const auto& [centre, frequency] : wave_sources()) {
        // The factor 2 is the frequency in the texts below and the 0.25 added to the cycles is
        // their phase.
        const double cycles = 2 * length(p - centre);
        // Each wave pushes along the line from its centre, and the 10 takes the mean over the
        // default number of waves.
        ripples += normalised(p - centre) * (sine_lookup(cycles + 0.25) / 10);
        // Waves differ from ripples in that each source has its own frequency, which shortens the
        // wave and lowers its height by the same factor.
        waves += normalised(p - centre) * (sine_lookup(cycles * frequency + 0.25) / (10 * frequency));
    }
    // Doubling from 1 to 512 gives ten octaves, each weighted by the inverse of its scale. Taking
    // absolute values keeps them from cancelling out.
    for (double scale = 1; scale <= 512; scale *= 2)
        wrinkles += component_abs(Vector_Noise(scale * p)) / scale;

    const std::vector<std::pair<std::string, Vector>> tilts{
        {"bumps 0.25 scale 2", Vector_Noise(p / 2)},
        {"dents 0.25", std::pow(Noise(p), 3) * Vector_Noise(p)},
        {"wrinkles 0.25", wrinkles},
        {"ripples 0.25 frequency 2 phase 0.25", ripples},
        {"waves 0.25 frequency 2 phase 0.25", waves},
    };
    const Vector up{0, 1, 0};
    // The division by 4 is the amount 0.25 in each of the texts.
    for (const auto& [text, tilt] : tilts)
        EXPECT_THAT(Perturb_Normal(up, normal_from(text), p, nullptr), is_near(normalised(up + tilt / 4))) << text;
}

TEST(Normal, FacetsAreFlatOverNeighbouringDirections)
{
    const Tnormal facets = normal_from("facets size 0.3");
    const Vector normal = normalised({1, 2, 3});
    const Vector facet = Perturb_Normal(normal, facets, {}, nullptr);
    // The facet depends on the normal and not on the point: a slightly turned normal at a distant
    // point must give exactly the same result.
    EXPECT_EQ(Perturb_Normal(normalised({1.001, 2, 3}), facets, {5, 5, 5}, nullptr), facet);
    // The upper bound proves that the normal was really tilted, the lower one that it stayed
    // close.
    EXPECT_THAT(dot(facet, normal), testing::AllOf(testing::Gt(0.9), testing::Lt(1 - 1e-6)));
}

TEST(Texture, IsOpaqueOnlyWhenNoLightCanPass)
{
    const std::string solid = "pattern 2, 2 { rgb 1 }", clear = "pattern 2, 2 { rgbt 1 }";
    // With once, the area outside the image lets light through, even if all its pixels are opaque.
    // For maps and material maps, a single clear entry is enough to make the texture not opaque.
    const std::vector<std::pair<std::string, bool>> cases{
        {"pigment { bozo }", true},
        {"pigment { rgbf 1 }", false},
        {"pigment { bozo color_map { [0 rgb 1] [1 rgbt 0.5] } }", false},
        {"pigment { image_map { " + solid + " } }", true},
        {"pigment { image_map { " + solid + " once } }", false},
        {"pigment { bozo pigment_map { [0 rgb 1] [1 image_map { " + clear + " }] } }", false},
        {"material_map { " + solid + " texture { pigment { rgb 1 } } }", true},
        {"material_map { " + solid + " once texture { pigment { rgb 1 } } }", false},
        {"material_map { " + solid + " texture { pigment { rgb 1 } } texture { pigment { rgbf 1 } } }", false},
        {"#default { texture { pigment { rgb 1 } } } pigment { rgbt 1 }", false},
    };
    for (const auto& [text, opaque] : cases)
        EXPECT_EQ(Test_Opacity(*texture_from(text)), opaque) << text;

    // Layers work the other way round from map entries: one opaque layer stops the light, although
    // the other one is fully clear.
    Shared<Texture> layered = texture_from("pigment { rgb 1 }");
    layer_textures(layered, texture_from("pigment { rgbt 1 }"));
    EXPECT_TRUE(Test_Opacity(*layered));
}

TEST(Texture, ACopyMovesAloneAndLeavesNothingBehind)
{
    const Shared<Texture> original = texture_from("pigment { checker } normal { bumps }");
    // The count is taken while only the original exists. The block below ends the life of the copy
    // before the count is compared again.
    const std::size_t live = allocation_statistics().live;
    {
        const Shared<Texture> copy = Copy_Textures(original);
        Transform_Textures(*copy, Set_Translation_Transform({1, 0, 0}));
        // After the move by 1 along x, the origin looks up the pattern at x = -1, an odd cell, and
        // so gets the second default colour of checker.
        EXPECT_EQ(rgb_at(copy->Layers[0].Pigment, {}), GREEN);
        // RED serves as the unit vector along x here. The normal must have moved together with the
        // pigment.
        EXPECT_EQ(Warp_Point({}, *copy->Layers[0].Tnormal), -RED);
    }
    EXPECT_EQ(rgb_at(original->Layers[0].Pigment, {}), BLUE);
    EXPECT_TRUE(original->Layers[0].Tnormal->Warps.empty());
    EXPECT_EQ(allocation_statistics().live, live);
}

TEST(Media, HoldTheLastButOneSampleAgainstTheVarianceOfEachPreparation)
{
    struct Case {
        int least, most;
        double variance, confidence;
    };
    // The same medium is used for all cases, so a threshold left over from earlier settings would
    // show up in the next one.
    Media medium;
    for (const auto [least, most, variance, confidence] :
         {Case{1, 1, 0.5, 0.9}, Case{1, 4, 0.01, 0.9}, Case{2, 9, 1e-6, 0.5}, Case{3, 3, 0.5, 0.9}}) {
        medium.samples_min = least;
        medium.samples_max = most;
        medium.variance = variance;
        medium.confidence = confidence;
        // The settings have to be in place before this call, which works out the thresholds from
        // them.
        Prepare_Media(std::span(&medium, 1));
        if (least == most)
            continue; // a fixed count asks for no threshold
        // The tolerance is relative, because variances go down to 1e-6. With at most 4 samples,
        // the threshold after 3 must equal the variance; below that it is stricter.
        EXPECT_NEAR(sample_threshold(medium, most - 1), variance, 1e-12 * variance) << most;
        for (int samples = 1; samples < most; ++samples)
            EXPECT_LT(sample_threshold(medium, samples), sample_threshold(medium, samples + 1)) << samples;
    }
}

} // namespace
} // namespace halcyra
