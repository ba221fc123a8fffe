/*
 * Checks media by rendering small scenes and comparing a brightness, or a count of samples, with a
 * value worked out by hand. The brightness tests measure with mean_red, and nearly all their
 * scenes contain slab, which is two units deep along the view. A coefficient k acting over its
 * full depth therefore absorbs by exp(-2k).
 */
#include "core/numbers.h"
#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

/// Every ray runs along the z axis, so the mean of the picture is the expected value of one ray.
const std::string CAMERA = "camera { direction 10000 * z }\n";
const std::string WHITE_BEHIND = "background { rgb 1 }\n";

double mean_red(const std::string& scene)
{
    // 144 pixels are averaged, so that errors of single rays largely cancel.
    const Picture picture = render(CAMERA + scene, "+W12 +H12");
    double sum = 0;
    // Half a step puts each byte in the middle of the range it covers. Full white thus gives 255.5
    // / 255 = 1.002, still well within TOLERANCE of 1.
    for (const Pixel& pixel : picture.pixels)
        sum += pixel[0] + 0.5;
    return sum / 255 / static_cast<double>(picture.pixels.size());
}

/// A clear container from z = 2 to z = 4.
std::string slab(const std::string& media, const std::string& modifiers = "hollow")
{
    // The media text is pasted in unchecked, so a caller can close the block and open a second
    // one, as "emission 0.5 } media { absorption 1" does. Modifiers replace the default, so they
    // must repeat hollow for the media to show.
    return "box { <-1, -1, 2>, <1, 1, 4> pigment { rgbf 1 } finish { ambient 0 diffuse 0 } " + modifiers
        + " interior { media { " + media + " } } }\n";
}

// About two steps of an eight-bit channel, 2 / 255 = 0.0078.
constexpr double TOLERANCE = 0.008;

TEST(Media, AbsorbAndEmitByBeersLaw)
{
    // Scaled by 10 the density is z / 10, which averages 0.3 between z = 2 and z = 4. Over two
    // units that makes the exponent 0.6.
    const std::string ramp = "density { gradient z color_map { [0 rgb 0] [1 rgb 1] } } ";
    // Emission alone adds up over the depth, 0.3 * 2 = 0.6. Together with absorption 1 it is
    // dimmed on its way out, and the integral of 0.5 * exp(-t) from 0 to 2 is 0.5 * (1 - exp(-2)).
    // The last scene has no slab: its media fills the five units up to the black box.
    const std::pair<std::string, double> cases[] = {
        {WHITE_BEHIND + slab("absorption 0.5"), std::exp(-1)},
        {WHITE_BEHIND + slab("absorption 0.5", ""), 1},
        {WHITE_BEHIND + slab("scattering { 1, 0.5 extinction 0.25 }"), std::exp(-0.25)},
        {WHITE_BEHIND + slab("absorption 1 density { rgb 0.5 } density { rgb 0.5 }"), std::exp(-0.5)},
        {WHITE_BEHIND + slab("absorption 1 " + ramp + "scale 10"), std::exp(-0.6)},
        {WHITE_BEHIND + slab("absorption 0.5") + "media { absorption 0 }", std::exp(-1)},
        {slab("emission 0.3"), 0.6},
        {slab("emission 0.5 absorption 1 samples 3, 20"), 0.5 * (1 - std::exp(-2))},
        {slab("emission 0.5 } media { absorption 1 intervals 30"), 0.5 * (1 - std::exp(-2))},
        {"media { emission 0.1 } box { <-1, -1, 5>, <1, 1, 6> pigment { rgb 0 } }", 0.5},
    };
    for (const auto& [scene, expected] : cases)
        EXPECT_NEAR(mean_red(scene), expected, TOLERANCE) << scene;
}

TEST(Media, ScatterByTheirPhaseFunctions)
{
    // The cosine between the view along z and the direction of the sun, <0, 0.6, 0.8>.
    const double c = 0.8;
    const std::string sun = "light_source { <0, 6000, 8000> rgb 1 }\n";
    // The last entry puts two equal media into the slab and expects four times the light of one,
    // not twice.
    const std::pair<std::string, double> cases[] = {
        {"1, 0.05", 1},
        {"2, 0.05", 0.576655375 * (1 + 9 * std::pow((1 + c) / 2, 8))},
        {"3, 0.05", 0.495714547 * (1 + 50 * std::pow((1 + c) / 2, 32))},
        {"4, 0.05", 0.799372013 * (1 + c * c)},
        {"5, 0.05 eccentricity 0.6", 0.64 / std::pow(1.36 - 1.2 * c, 1.5)},
        {"1, 0.05 extinction 0 } } media { scattering { 1, 0.05", 4},
    };
    // The factor 0.1 is the scattering 0.05 over two units. Extinction 0 keeps the media from
    // dimming its own light.
    for (const auto& [scattering, phase] : cases)
        EXPECT_NEAR(mean_red(sun + slab("scattering { " + scattering + " extinction 0 }")), 0.1 * phase, TOLERANCE / 2)
            << scattering;
}

TEST(Media, GlowOnlyWhereALightReachesThem)
{
    // Lit over its whole depth this haze gives 0.4 * 2 = 0.8. The roof shades the half before z =
    // 3, which leaves 0.4, and the beam lights only z = 2.75 to 3.25, which leaves 0.4 * 0.5 =
    // 0.2.
    const std::string haze = "scattering { 1, 0.4 extinction 0 } intervals 40 ";
    const std::string above = "light_source { <0, 100, 3> rgb 1 ";
    const std::string beam = above + "cylinder point_at 3 * z radius 0 falloff 0.25 tightness 0 }";
    const std::pair<std::string, double> cases[] = {
        {slab(haze) + above + "} box { <-1, 2, 0>, <1, 3, 3> pigment { rgb 1 } }", 0.4},
        {slab(haze) + above + "media_interaction off }", 0},
        {slab(haze) + above + "shadowless }", 0},
        {slab(haze + "light_group \"a\"") + above + "}", 0},
        {slab(haze + "light_group \"!a\"") + above + "}", 0.8},
        {slab(haze) + beam, 0.2},
        {slab(haze + "ratio 7") + beam, 0.2},
        {slab(haze + "ratio -7") + beam, 0.2},
    };
    for (const auto& [scene, expected] : cases)
        EXPECT_NEAR(mean_red(scene), expected, TOLERANCE) << scene;

    // The later intervals takes the place of the 40 in haze, and two are too few once a beam
    // crosses the container.
    expect_errors({{CAMERA + slab(haze + "intervals 2") + beam, "Too few sampling intervals."}});
}

TEST(Media, DimTheLightOfTheirGroupOnItsWayToASurface)
{
    // The light shines from the side, through the container, which the camera's rays miss.
    const std::string wall =
        "plane { <1, 0, -1>, -5 * sqrt(2) hollow pigment { rgb 1 } finish { ambient 0 diffuse 1 } }"
        "light_source { <100, 0, 10> rgb sqrt(2) }\n";
    // The turn lays the slab's depth along x, from 2 to 4 at the height of z = 10, between the
    // lamp and the point of the wall that the camera sees. There the wall meets the light at 45°,
    // which the lamp's sqrt(2) makes up for, so the unshaded value is 1.
    const std::string aside = "hollow rotate 90 * y translate 10 * z";
    const auto smoke = [&](const std::string& group) { return slab("absorption 0.5 light_group " + group, aside); };
    EXPECT_NEAR(mean_red(wall + smoke("\"all\"")), std::exp(-1), TOLERANCE);
    EXPECT_NEAR(mean_red(wall + smoke("\"other\"")), 1, TOLERANCE);
}

TEST(Media, SampleAdaptivelyOnlyWhileTheLightVaries)
{
    const auto samples = [](const std::string& media) {
        const Outcome outcome = run_scene(CAMERA + slab("intervals 1 samples 2, 6 " + media), "+W1 +H1");
        const std::size_t at = outcome.messages.find("Media Samples:");
        // The label is 14 characters long, and stoi skips the blanks after it. The result -1 means
        // that no samples were reported.
        return at == std::string::npos ? -1 : std::stoi(outcome.messages.substr(at + 14));
    };
    EXPECT_EQ(samples("emission 1"), 2);
    // Absorption makes the light vary along the ray, and the tiny variance is never met, so
    // sampling runs to its limit. The statistics then count 7, one more than the maximum of 6.
    EXPECT_EQ(samples("emission 1 absorption 1 variance 1e-12"), 7);
}

} // namespace
} // namespace halcyra
