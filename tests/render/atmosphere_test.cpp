/*
 * Renders small scenes and compares the centre pixel with a colour worked out by hand for fog, sky
 * spheres and rainbows. Each case is a piece of scene text joined to a fixed surrounding, so that
 * the central ray alone decides the result.
 */
#include "core/numbers.h"
#include "support/program.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

using Channels = std::array<double, 3>;

// The expected channels run from 0 to 1; the tolerance of 1.5 is in steps of 255.
void expect_centre(const std::string& scene, const Channels& expected)
{
    const Pixel pixel = render(scene).centre();
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(pixel[channel], 255 * expected[channel], 1.5) << scene;
}

Channels grey(double value)
{
    return {value, value, value};
}

/// A glowing white wall, 4 in front of the camera.
const std::string WALL = "box { <-9, -9, 4>, <9, 9, 5> pigment { rgb 1 } finish { ambient 1 diffuse 0 } }\n";
// The sphere lies behind the camera, so the central ray meets only the sky.
const std::string NOTHING_IN_VIEW = "sphere { -10 * z, 1 pigment { rgb 1 } }\n";

TEST(Fog, FollowsItsClosedForms)
{
    // A fog of distance 4 lets exp(-4 / 4) of the wall through and adds its own colour for the
    // rest: green 0.5 gives k + (1 - k) / 2, about 0.68. Above its offset a ground fog thins as 1
    // / (1 + (h / alt)^2), with h counted from the offset, hence the arctangents: fog_alt 2 over
    // the heights 0 to 4 counts as a depth of 2 * atan(2), about 2.21.
    const double k = std::exp(-1);
    // The ground fogs stand on end, so that the central ray climbs from the height 0 to 4, or sinks to -4.
    const std::pair<std::string, Channels> cases[] = {
        {"distance 4 rgb <0, 0.5, 1>", {k, k + (1 - k) / 2, 1}},
        {"distance 4 rgbt <0, 0, 0, 0.6>", grey(0.6)},
        {"distance 4 rgbf <0.5, 0, 0, 0.5>", {0.75 * k + (1 - k) / 2, k / 2, k / 2}},
        {"distance 4 } fog { distance 2", grey(std::exp(-3))},
        {"distance 0", grey(1)},
        {"distance 4 fog_type 3 up z", grey(k)},
        {"distance 4 fog_type 2 up z fog_alt 1 fog_offset 5", grey(k)},
        {"distance 4 fog_type 2 up 3 * z fog_alt 2", grey(std::exp(-2 * std::atan(2) / 4))},
        {"distance 4 fog_type 2 rotate 90 * x fog_alt 1 fog_offset 1", grey(std::exp(-(1 + std::atan(3)) / 4))},
        {"distance 4 fog_type 2 up -z fog_alt 1 fog_offset -5", grey(std::exp(-(std::atan(5) - std::atan(1)) / 4))},
        {"distance 4 fog_type 2 up x fog_alt 1 fog_offset -1", grey(std::exp(-0.5))},
        {"distance 4 fog_type 2 up z fog_offset 1", grey(std::exp(-0.25))},
        {"distance 4 fog_type 2 up z fog_offset -1", grey(1)},
        {"distance 4 turbulence 0.3 turb_depth 1000", grey(std::exp(-(1 - k)))},
    };
    // A case may close the brace and open a second fog, whose depths add up: 4 / 4 + 4 / 2 = 3.
    for (const auto& [fog, expected] : cases)
        expect_centre(WALL + "fog { " + fog + " }", expected);
}

TEST(Fog, DimsALightThatAsksForItAndAddsNoGlowToIt)
{
    const std::string scene = "plane { -z, -4 hollow pigment { rgb 1 } finish { ambient 0 diffuse 1 } }\n"
                              "fog { distance 8 rgb <0, 0, 1> } light_source { 0 rgb 1 media_attenuation ";
    // The wall is 4 away, half the fog's distance. The way to the eye costs one k, and with
    // attenuation the way from the light costs another. Blue gains 1 - k just once, for the way to
    // the eye.
    const double k = std::exp(-0.5);
    expect_centre(scene + "off }", {k, k, 1});
    expect_centre(scene + "on }", {k * k, k * k, k * k + 1 - k});
}

TEST(SkySphere, LaysItsPigmentsOverTheBackgroundAndMovesThem)
{
    // The pattern is read at the unit direction of the ray, here z = 1: scaled by 4 it gives 1 /
    // 4, moved by 0.4 it gives 0.6.
    const std::string ramp = "pigment { gradient z color_map { [0 rgb 0] [1 rgb 1] } }";
    const std::pair<std::string, Channels> cases[] = {
        {"pigment { rgb x } pigment { rgbt <0, 1, 0, 0.25> }", {0.25, 0.75, 0}},
        {"pigment { rgbf <1, 1, 0.5, 1> }", {0.2, 0.4, 0.4}},
        {ramp + " scale 4", grey(0.25)},
        {ramp + " translate 0.4 * z", grey(0.6)},
    };
    for (const auto& [sky, expected] : cases)
        expect_centre(NOTHING_IN_VIEW + "background { rgb <0.2, 0.4, 0.8> } sky_sphere { " + sky + " }", expected);
}

/// The central ray passes 45 degrees above its direction, and 90 degrees around from `up x`.
const std::string BOW = "direction <0, -1, 1> distance 1 color_map { [0 rgb x] [1 rgb z] } ";
// The long direction makes the rays almost parallel, so the centre pixel keeps to the angles given
// above.
const std::string NARROW_VIEW = "camera { direction 1000 * z }" + NOTHING_IN_VIEW;

TEST(Rainbow, ShowsTheColourOfItsBandAndFadesAlongItsArc)
{
    // Angle 50 and width 20 span 40 to 60 degrees; 45 is a quarter of the way, so 0.75 red and
    // 0.25 blue. An arc of 170 reaches 85 to each side and misses the ray at 90. Between a falloff
    // of 60 and an end of 120 to each side, 90 is halfway and halves the colour. Two bows are
    // averaged.
    const std::pair<std::string, Channels> cases[] = {
        {"angle 50 width 20", {0.75, 0, 0.25}},
        {"angle 60 width 20", grey(0)},
        {"angle 45 width 20 up x arc_angle 170", grey(0)},
        {"angle 45 width 20 up x falloff_angle 120 arc_angle 240", {0.25, 0, 0.25}},
        {"angle 45 width 20 distance 1e7", {(1 - std::exp(-1)) / 2, 0, (1 - std::exp(-1)) / 2}},
        {"angle 50 width 20 } rainbow { " + BOW + "angle 45 width 20", {0.625, 0, 0.375}},
    };
    for (const auto& [bow, expected] : cases)
        expect_centre(NARROW_VIEW + "rainbow { " + BOW + bow + " }", expected);
}

TEST(Rainbow, ADeclaredOneKeepsItsDegrees)
{
    const std::string declared = NARROW_VIEW + "#declare Bow = rainbow { " + BOW + "angle 50 width 20 }\n";
    expect_centre(declared + "rainbow { Bow }", {0.75, 0, 0.25});
    // The band moves to 30 to 50 while the width stays 20, so 45 lies three quarters of the way,
    // towards blue.
    expect_centre(declared + "rainbow { Bow angle 40 }", {0.25, 0, 0.75});
}

} // namespace
} // namespace halcyra
