#include "core/numbers.h"
#include "probe.h"

namespace halcyra {
namespace {

constexpr auto grey = uniform_vector;

/// A white wall through the origin that faces the camera and shows just the light that falls on it.
std::string wall(const std::string& modifiers = "")
{
    return "plane { -z, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } " + modifiers + " } ";
}

/// Five units from the origin, at an angle to the wall's normal whose cosine is 0.8.
std::string lamp(const std::string& items = "")
{
    return "light_source { <3, 0, -4>, rgb 1 " + items + " } ";
}

/// Halfway to the lamp, half a unit thick.
std::string ball(const std::string& modifiers = "")
{
    return "sphere { <1.5, 0, -2>, 0.25 " + modifiers + " } ";
}

TEST(Lighting, FinishesFollowTheirFormulas)
{
    const double bisector_cosine = std::sqrt(0.9);
    const double metal = 1.011612903 - 0.014567225 / sqr(std::acos(0.8) / (PI / 2) - 1.12);
    const auto film = [](double wavelength) {
        return 0.4 + 0.2 * (1 - 0.5 * std::cos(4 * PI * 0.3 * 0.8 / wavelength));
    };
    expect_probes(
        lamp(),
        {
            {"Lambert", wall("pigment { rgb <1, 0.5, 0.25> }"), {0.8, 0.4, 0.2}},
            {"brilliance", wall("finish { brilliance 3 }"), grey(0.512)},
            {"ambient",
             "global_settings { ambient_light <1, 0.5, 0> }" + wall("finish { ambient 0.5 diffuse 0 }"),
             {0.5, 0.25, 0}},
            {"phong", wall("finish { diffuse 0 phong 0.9 phong_size 2 }"), grey(0.9 * 0.64)},
            {"specular", wall("finish { diffuse 0 specular 0.7 roughness 0.1 }"),
             grey(0.7 * std::pow(bisector_cosine, 10))},
            {"metallic", wall("pigment { rgb <1, 0.5, 0> } finish { diffuse 0 phong 1 phong_size 1 metallic }"),
             0.8 * Vector{1, 1 - metal / 2, 1 - metal}},
            {"iridescence",
             wall("finish { diffuse 0.5 irid { 0.5 thickness 0.3 } }"),
             {film(0.25), film(0.18), film(0.14)}},
            {"colour only", wall("pigment { rgb <0.3, 0.5, 0.7> }"), {0.3, 0.5, 0.7}, "+Q0"},
        });
}

TEST(Lighting, LambertHoldsDownToAGrazingLight)
{
    // A lamp five units away at the cosine C to the wall's normal, as bright as makes the diffuse light 0.5.
    const auto grazing = [](const char* cosine, const char* brilliance, const std::string& modifiers = "") {
        return std::string("#declare C = ") + cosine + "; #declare B = " + brilliance + ";"
            + "light_source { 5 * <sqrt(1 - C * C), 0, -C>, rgb 0.5 / pow(abs(C), B) }"
            + wall("finish { brilliance B } " + modifiers);
    };
    expect_probes("",
                  {
                      {"a fifth", grazing("0.2", "1"), grey(0.5)},
                      {"a twenty-fifth", grazing("0.04", "1"), grey(0.5)},
                      {"a hundredth", grazing("0.01", "1"), grey(0.5)},
                      {"a millionth", grazing("1e-6", "1"), grey(0.5)},
                      {"brilliant", grazing("0.03", "2"), grey(0.5)},
                      {"dull", grazing("0.02", "0.5"), grey(0.5)},
                      {"just behind", grazing("-0.01", "1"), grey(0)},
                      {"just behind, lit from both sides", grazing("-0.01", "1", "double_illuminate"), grey(0.5)},
                  });
}

TEST(Lighting, CrandTakesARandomShareFromTheDiffuseLight)
{
    const Picture picture =
        render("light_source { -1e4 * z, rgb 1 }" + wall("finish { diffuse 0.8 crand 0.4 } translate z"));
    const auto [darkest, brightest] = std::ranges::minmax(picture.pixels);
    EXPECT_NEAR(darkest[0], 0.4 * 255, 2);
    EXPECT_NEAR(brightest[0], 0.8 * 255, 2);
}

TEST(Lighting, BeamsAndFadingFollowTheirFormulas)
{
    // The axis of this spotlight is the wall's normal, so the origin lies at the cosine 0.8 from it.
    const std::string spot = "spotlight point_at 3 * x ";
    const double s = (0.8 - 0.5) / (std::cos(radians(30)) - 0.5);
    const std::string beam = "light_source { <1, 0, -4>, rgb 1 cylinder point_at x tightness 1 falloff 4 ";
    expect_probes(
        wall(),
        {
            {"fading", lamp("fade_distance 2.5 fade_power 2"), grey(0.8 * 2 / 5)},
            {"hot spot", lamp(spot + "radius 40 falloff 60 tightness 2"), grey(0.8 * 0.64)},
            {"spot's edge", lamp(spot + "radius 30 falloff 60 tightness 0"), grey(0.8 * s * s * (3 - 2 * s))},
            {"outside the spot", lamp(spot + "radius 20 falloff 30"), grey(0)},
            {"turned spot",
             "light_source { 0, rgb 1 spotlight point_at x radius 5 falloff 9 rotate -90 * y translate -z }", grey(1)},
            {"cylinder", beam + "radius 2 }", grey(0.75 * 0.5)},
            {"beyond a cylinder's radius", beam + "radius 0.9 }", grey(0)},
            {"parallel", lamp("parallel point_at <-1, 0, -1>"), grey(0.6)},
            {"two lights add up", lamp() + "light_source { -9 * z, rgb <-0.5, 0.1, 0> }", {0.3, 0.9, 0.8}},
            {"from behind", "light_source { <3, 0, 4>, rgb 1 }", grey(0)},
        });
    expect_probes("light_source { <3, 0, 4>, rgb 1 }", {{"double_illuminate", wall("double_illuminate"), grey(0.8)}});
}

TEST(Shadows, SurfacesBlockOrFilterTheLightOnEveryRoad)
{
    const std::string window = "projected_through { sphere { <0.75, 0, -1>, 0.2 } ";
    // The lamp's five cells lie at y = -2, -1, 0, 1, 2, and the board hides the last two.
    const std::string strip = "area_light 4 * y, x, 5, 1 ", board = "box { <1, 0.25, -2.01>, <2, 3, -2> }";
    for (const char* road : {"-MB", "+MB1 -UL", "+MB1 +UL"}) {
        std::vector<Probe_Case> cases{
            {"opaque", lamp() + ball(), grey(0)},
            {"beyond the light", lamp() + "sphere { <6, 0, -8>, 1 }", grey(0.8)},
            {"filtered twice", lamp() + ball("pigment { rgbf <1, 0.5, 0, 0.9> }"), 0.8 * 0.81 * Vector{1, 0.25, 0}},
            {"transmitted twice", lamp() + ball("pigment { rgbt <1, 0, 0, 0.5> }"), grey(0.2)},
            {"faded", lamp() + ball("pigment { rgbt 1 } interior { fade_distance 0.25 fade_power 2 }"), grey(0.8 / 5)},
            {"caustics", lamp() + ball("pigment { rgbt 0.25 } interior { caustics 1 }"), grey(0.2)},
            {"no_shadow", lamp() + ball("no_shadow"), grey(0.8)},
            {"shadowless", lamp("shadowless") + ball(), grey(0.8)},
            {"low quality", lamp() + ball(), grey(0.8), "+Q3"},
            {"looks_like", lamp("looks_like { sphere { 0, 1 } }"), grey(0.8)},
            {"behind the window", lamp(window + "}") + ball(), grey(0.8)},
            {"beside the window", lamp(window + "translate y }"), grey(0)},
            {"cylinder",
             "light_source { <1, 0, -9>, rgb 1 cylinder point_at x radius 0 falloff 4 tightness 0 }"
             "sphere { -7 * z, 0.1 }",
             grey(0)},
            {"area", lamp(strip) + board, grey(0.8 * (1 + 1 + 0.5 + 0) / 4)},
            {"area as a point", lamp(strip) + ball(), grey(0), "+Q4"},
            {"subdivided unasked", lamp(strip + "adaptive 1") + ball(), grey(0.8 * 0.75)},
            {"area in fog", lamp("area_light 24 * y, x, 3, 1 media_attenuation") + "fog { distance 5 }",
             grey(0.8 * std::exp(-2))},
            {"corners alone", lamp(strip + "adaptive 0") + ball(), grey(0.8)},
        };
        for (Probe_Case& entry : cases)
            entry.switches += std::string(" ") + road;
        SCOPED_TRACE(road);
        expect_probes(wall(), cases);
    }
}

TEST(Shadows, OfACombinationThatIsNotSplitAreDecidedForTheWhole)
{
    // Seen from above and lit from the side, so that the shadows fall on the floor beside the objects. The points of a
    // part's shadow follow one another, each blocked by the same opaque whole, which the light remembers.
    const std::string floor = "camera { location <0, 8, -0.01> look_at 0 } light_source { <-6, 8, 0>, rgb 1 }"
                              "plane { y, 0 pigment { rgb 1 } } ";
    const std::string block = "box { <-1.5, 1, -1.5>, <-0.5, 2, -0.5> } ", ball = "sphere { <-1, 1.5, 1>, 0.6 ";
    const auto combinations = [&](const std::string& part) {
        return std::vector<std::pair<const char*, std::string>>{
            {"merge", "merge { " + block + ball + part + " } pigment { red 1 } }"},
            {"clipped union",
             "union { " + block + ball + part + " } clipped_by { plane { x, 0 } } pigment { red 1 } }"},
            {"intersection", "intersection { box { -2, 2 } " + ball + part + " } pigment { red 1 } }"},
        };
    };
    const auto with_part = combinations("no_shadow"), whole = combinations("");
    for (const char* road : {"-MB", "+MB1 -UL", "+MB1 +UL"})
        for (std::size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(render(floor + with_part[i].second, road), render(floor + whole[i].second, road))
                << whole[i].first << " " << road;
}

TEST(Shadows, OfARememberedCombinationPassThroughItsClearParts)
{
    // In each row the opaque ball's shadow comes first, and the light remembers the whole that cast it. The points
    // under the clear ball then ask that whole first, and must find what its part lets through, as if the balls stood
    // apart.
    const std::string scene = "camera { location <0, 4, -6> look_at 0 } light_source { <0, 10, 0>, rgb 1 }"
                              "plane { y, 0 pigment { rgb 1 } } ";
    const std::string balls =
        "{ sphere { <-1, 1.2, 0>, 0.8 } sphere { <1, 1.2, 0>, 0.8 pigment { rgbf <1, 0.5, 0.5, 0.9> } }"
        " pigment { rgb <0.2, 0.4, 1> } }";
    for (const char* road : {"+MB1 -UL", "+MB1 +UL"}) {
        const std::string switches = std::string("+W48 +H36 ") + road;
        EXPECT_EQ(render(scene + "merge " + balls, switches), render(scene + "union " + balls, switches)) << road;
    }
}

TEST(Shadows, AreNotCastByTheSurfaceThatALightLiesOn)
{
    // A lamp on the ceiling, over a floor seen from just below it. Rounding decides whether a shadow ray meets the
    // ceiling at the lamp itself or just beyond it.
    const std::string room = "camera { location <0, 2.9, -0.01> look_at 0 } light_source { <0, 3, 0>, rgb 1 }"
                             "plane { y, 0 pigment { rgb 1 } } box { <-1, 0, -1>, <-0.5, 1, -0.5> }"
                             "sphere { <1, 0.5, 0>, 0.5 } ";
    for (const char* road : {"-MB", "+MB1 -UL", "+MB1 +UL"})
        for (const char* ceiling : {"plane { y, 3 }", "box { <-3, 3, -3>, <3, 4, 3> }"})
            EXPECT_EQ(render(room + ceiling, road), render(room, road)) << ceiling << " " << road;
}

TEST(Shadows, PassASurfaceThatRoundingShowsAgainAndAgain)
{
    // Flattened far below the precision of a point, the sheet cut from the box lies at a depth from the shadow ray's
    // origin that moves the origin by a unit in the last place at most. Thinner than a pixel, yet not too thin to
    // reckon with, it casts the shadow of a thin sheet.
    const auto scene = [](const std::string& sheet, const std::string& thickness) {
        return "camera { location -3 * z } light_source { <2, 3, -4>, 1 } difference { box { -2, 2 } object { " + sheet
            + " scale <" + thickness + ", 2, 1> translate 0.1 } pigment { rgbt 0.9 } }";
    };
    const Workspace workspace;
    for (const char* road : {"-MB", "+MB1 -UL", "+MB1 +UL"})
        for (const char* kind : {"merge", "union"})
            for (const char* turn : {"9", "<30, 45, 60>"}) {
                const std::string sheet = kind + std::string(" { box { 0, 1 } sphere { x, 256 } } rotate ") + turn;
                workspace.write("scene.hcy", scene(sheet, "1e-20"));
                const Outcome outcome =
                    workspace.shell("timeout 60 halcyra +Iscene.hcy +W5 +H4 +FP +O- " + std::string(road));
                ASSERT_EQ(outcome.exit_code, 0) << sheet << ' ' << road;
                EXPECT_EQ(differing_share(decode_ppm(outcome.output),
                                          render(scene(sheet, "1e-7"), "+W5 +H4 " + std::string(road)), 4),
                          0)
                    << sheet << ' ' << road;
            }
}

TEST(Shadows, MeetTheSameSurfacesWhereverTheSceneStands)
{
    // A wall lit from straight in front through two filters, 1e-5 and 5e-5 before it, and seen from between the wall
    // and the filters. Moved a million units aside, where a unit in the last place is still a hundred thousand times
    // smaller than the gaps, each shadow ray must pass both filters one after the other as before: the same light falls
    // on the wall, and the same objects are tested and hit on the way.
    using Filter = std::string (*)(const std::string& depth);
    const std::vector<std::pair<const char*, Filter>> kinds{
        {"plane", [](const std::string& depth) { return "plane { -z, " + depth; }},
        {"plane with a transform",
         [](const std::string& depth) {
             return "plane { -z, 0 matrix <1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -" + depth + ">";
         }},
        {"box", [](const std::string& depth) { return "box { <-1, -1, -" + depth + ">, 1"; }},
        {"sphere around the light", [](const std::string& depth) { return "sphere { -10 * z, 10 - " + depth; }},
    };
    const auto scene = [](Filter filter, const char* aside) {
        return std::string("#declare A = ") + aside + " * x;"
            + "camera { location A - 5e-6 * z look_at A + z } light_source { A - 10 * z, rgb 1 }"
            + "plane { -z, 0 pigment { rgb 1 } translate A }" + filter("1e-5")
            + " pigment { rgbf <1, 1, 0.5, 1> } translate A }" + filter("5e-5")
            + " pigment { rgbf <0.5, 1, 1, 1> } translate A }";
    };
    const auto counts = [](const Outcome& outcome) {
        const std::size_t first = outcome.messages.find("Ray->Shape");
        return outcome.messages.substr(first, outcome.messages.find("Smallest Alloc") - first);
    };
    for (const char* road : {"-MB", "+MB1 -UL", "+MB1 +UL"})
        for (const auto& [kind, filter] : kinds) {
            const std::string switches = "+W8 +H6 " + std::string(road);
            const Outcome home = run_scene(scene(filter, "0"), switches);
            const Outcome aside = run_scene(scene(filter, "1048576"), switches);
            ASSERT_EQ(home.exit_code, 0) << home.messages;
            ASSERT_EQ(aside.exit_code, 0) << aside.messages;
            const Picture picture = decode_ppm(home.output);
            EXPECT_EQ(differing_share(decode_ppm(aside.output), picture), 0) << kind << ' ' << road;
            EXPECT_EQ(counts(aside), counts(home)) << kind << ' ' << road;
            // Each filter halves one channel of the light.
            const auto [red, green, blue] = picture.centre();
            EXPECT_EQ(red, blue) << kind << ' ' << road;
            EXPECT_LT(red, green) << kind << ' ' << road;
        }
}

TEST(LightGroups, DecideWhatIsLitAndWhatCastsAShadow)
{
    const std::string lamps = "light_source { <3, 0, -4>, red 1 groups \"Warm,key\" }"
                              "light_source { <3, 0, -4>, blue 1 groups \"key\" }";
    expect_probes(lamps,
                  {
                      {"one group", wall("light_group \"warm\""), {0.8, 0, 0}},
                      {"a shared group", wall("light_group \"KEY\""), {0.8, 0, 0.8}},
                      {"negated", wall("light_group \"!warm\""), {0, 0, 0.8}},
                      {"inherited",
                       "union { merge {" + wall() + "sphere { z, 0.1 } } sphere { z, 0.1 } light_group \"!warm\" }",
                       {0, 0, 0.8}},
                      {"no shadow for a group", wall() + ball("no_shadow \"warm\""), {0.8, 0, 0}},
                      {"no shadow for the others", wall() + ball("no_shadow \"!warm\""), {0, 0, 0.8}},
                      {"unlit, so no shadow", wall() + ball("light_group \"warm\""), {0, 0, 0.8}},
                  });
}

TEST(LightSource, IsSeenWhereItsCopyIsMoved)
{
    expect_probes("",
                  {{"looks_like",
                    "#declare Bulb = light_source { x, rgb 1 looks_like { sphere { 0, 0.1 "
                    "pigment { green 0.5 } finish { ambient 1 diffuse 0 } } } } object { Bulb translate -x }",
                    {0, 0.5, 0}}});
}

TEST(LightSource, RefusesWhatMakesNoSense)
{
    std::string groups = "g0";
    for (int i = 1; i <= 30; ++i)
        groups += ",g" + std::to_string(i);
    expect_errors({
        {lamp("radius 10 spotlight"), "standard light source"},
        {lamp("point_at 0"), "standard light source"},
        {lamp("area_light x, y, 0, 3"), "Area light sizes must be at least 1."},
        {lamp("area_light x, y, 1e9, 1e9"), "Area light can not have more than"},
        {lamp("looks_like { }"), "object expected"},
        {lamp("looks_like {" + ball() + "} looks_like {" + ball() + "}"), "Only one looks_like"},
        {lamp("projected_through {" + ball() + "} projected_through {" + ball() + "}"), "Only one projected through"},
        {lamp("groups \"a,!b\""), "Can not have ! in Group names"},
        {lamp("groups \"" + groups + "\""), "Too many Light Groups."},
        {ball("light_group \"a,b\""), "Light Group Names can not contain commas."},
    });
}

} // namespace
} // namespace halcyra
