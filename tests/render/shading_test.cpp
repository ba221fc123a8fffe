/*
 * Renders tiny scenes and holds the results against figures worked out by hand: the colour that a
 * probe sees, counts of rays, whole pictures and error messages. A test joins scene text from the
 * constants and helpers below with its own modifiers, then passes it on, often as a table of name,
 * scene, expected colour and optional switches. The first argument of expect_probes is text that
 * the cases of a table share, such as the sky or the ruler. Where GLOWING sets the default finish,
 * a pigment's numbers turn up unchanged in the expected colour, so the arithmetic of a case
 * concerns its layers, reflection or refraction and not the lighting.
 */
#include "core/numbers.h"
#include "probe.h"

namespace halcyra {
namespace {

constexpr auto grey = uniform_vector;

/// Surfaces show their pigment as it is, without any light.
const std::string GLOWING = "#default { finish { ambient 1 diffuse 0 } } ";
// A ray that leaves the scene brings back 1 in each channel, so whatever a surface takes from it
// can be read off as a factor.
const std::string WHITE_SKY = "background { rgb 1 } ";

// The plane lies at z = 0 and faces -z. The modifiers stand last inside its braces, so they may
// hold several texture layers, a finish, an interior or a rotation of the wall itself.
std::string wall(const std::string& modifiers)
{
    return GLOWING + "plane { -z, 0 " + modifiers + " } ";
}

/// Two units thick, behind the origin.
std::string slab(const std::string& modifiers)
{
    // The faces are at z = 0 and z = 2, so a ray along z passes two surfaces and two units of
    // interior. The expected filter and fading values depend on both.
    return GLOWING + "box { <-50, -50, 0>, <50, 50, 2> " + modifiers + " } ";
}

/// A backdrop at z = 10 whose grey is 0.5 + x / 10.
const std::string RULER = "plane { -z, -10 pigment { gradient x colour_map { [0 rgb 0] [1 rgb 1] } "
                          "scale 10 translate -5 * x } }";

TEST(Shading, LayersAndMapsMixTheirTextures)
{
    // An average takes the entry numbers as weights: 0.2 / 0.8 = 0.25 of red and 0.75 of blue. A
    // pattern takes them as positions: the value 0.3 lies a quarter of the way from 0.2 to 0.6 and
    // gives 0.25 of blue.
    const std::string map = "texture_map { [0.2 pigment { red 1 }] [0.6 pigment { blue 1 }] } ";
    // Later layers lie on top: a transmit of 0.25 keeps 0.75 of the green and lets 0.25 of the red
    // through. The middle of the sphere has v = 0.5, hence (0.5 - 0.2) / 0.4 = 0.75 of blue. A
    // display gamma of 2 turns 0.25 into its square root, 0.5.
    expect_probes("",
                  {
                      {"a clear layer on top",
                       wall("texture { pigment { red 1 } } texture { pigment { rgbt <0, 1, 0, 0.25> } }"),
                       {0.25, 0.75, 0}},
                      {"an opaque layer on top",
                       wall("texture { pigment { red 1 } } texture { pigment { green 0.5 } }"),
                       {0, 0.5, 0}},
                      {"average", wall("texture { average " + map + "}"), {0.25, 0, 0.75}},
                      {"blend", wall("texture { gradient x " + map + "translate -0.3 * x }"), {0.75, 0, 0.25}},
                      {"uv", GLOWING + "sphere { 0, 1 uv_mapping texture { gradient y " + map + "} }", {0.25, 0, 0.75}},
                      {"gamma", "global_settings { assumed_gamma 1 }" + wall("pigment { rgb 0.25 }"), grey(0.5),
                       "Display_Gamma=2"},
                  });
}

TEST(Shading, ReflectionsFollowTheirFormulas)
{
    // Mean of the reflectances of the two polarisations, with the inner angle from Snell's law.
    // For 60° and an index of 1.5 it is about 0.089. It cannot serve for a ray straight on, where
    // both quotients become 0 / 0, nor beyond the critical angle, where asin has no result.
    const auto fresnel = [](double in, double ior) {
        const double out = std::asin(std::sin(in) / ior);
        return (sqr(std::sin(in - out) / std::sin(in + out)) + sqr(std::tan(in - out) / std::tan(in + out))) / 2;
    };
    // Turning the wall by 60° makes the incoming angle 60°. An index of 0.5 would then need a sine
    // of 0.866 / 0.5, which is above 1, so everything is reflected.
    const std::string glass = "finish { reflection_type 1 } rotate 60 * y ";
    // The sky's green of 0.5 sets that channel apart. By angle: 0.2 + 0.8 · (1 - cos 60°)² = 0.4
    // of the sky. Metallic: the reflection is also multiplied by the pigment, so blue is 0.5 · 0.2
    // = 0.1. Exponent: the reflected green is raised to 1 / 0.5, so 0.9 · 0.5² = 0.225, while
    // channels at 1 stay as they were.
    expect_probes("background { rgb <1, 0.5, 1> }",
                  {
                      {"plain", wall("finish { reflection <0.6, 0.6, 0> }"), {0.6, 0.3, 0}},
                      {"by angle",
                       wall("finish { reflection_min 0.2 reflection_max 1 reflection_falloff 2 } rotate 60 * y"),
                       {0.4, 0.2, 0.4}},
                      {"Fresnel", wall(glass + "interior { ior 1.5 }"), fresnel(radians(60), 1.5) * Vector{1, 0.5, 1}},
                      {"beyond the critical angle", wall(glass + "interior { ior 0.5 }"), {1, 0.5, 1}},
                      {"metallic",
                       wall("pigment { rgb <1, 1, 0.2> } finish { ambient 0 reflection 0.5 reflect_metallic }"),
                       {0.5, 0.25, 0.1}},
                      {"exponent", wall("finish { reflection 0.9 reflection_exponent 0.5 }"), {0.9, 0.225, 0.9}},
                      {"blur without samples",
                       wall("finish { reflection 0.5 reflection_blur 0.2 reflection_samples 0 }"),
                       {0.5, 0.25, 0.5}},
                      {"low quality", wall("finish { reflection 1 }"), grey(0), "+Q7"},
                  });
}

TEST(Shading, BlurSpreadsAReflectionUpToItsLevel)
{
    // A sharp reflection meets the small ball behind the camera, and blurred ones miss it.
    const std::string scene =
        wall("finish { reflection 1 reflection_blur 0.3 reflection_samples 20 }") + "sphere { -50 * z, 0.1 }";
    // Blurring stops at the level given by reflection_blur_max. With 2 the first reflection is
    // still blurred and sees the white sky; with 1 it stays sharp and sees the black ball.
    expect_probes(WHITE_SKY,
                  {
                      {"blurred", "global_settings { reflection_blur_max 2 }" + scene, grey(1)},
                      {"sharp", "global_settings { reflection_blur_max 1 }" + scene, grey(0)},
                  });
}

TEST(Shading, AHallOfMirrorsEndsAtTheTraceLevelOrTheBailout)
{
    // The camera is inside the box, so a reflected ray meets another wall and the glow adds up
    // once per level. The green is a hundredth of the red, so it still counts levels after the red
    // has reached its limit of 1.
    const auto hall = [](const std::string& settings, const std::string& reflection) {
        return "global_settings { " + settings + " } box { -9, 9 hollow pigment { rgb <0.1, 0.001, 0> } "
            + "finish { ambient 1 reflection " + reflection + " } }";
    };
    // Without a setting five levels add up to 5 · 0.1. With half reflected, the weights run 1,
    // 0.5, 0.25; the last is below the bailout of 0.3, which leaves 0.1 + 0.05 = 0.15. A request
    // for 1e9 levels must still end: a green of 0.5 stands for 500 levels of 0.001.
    expect_probes("",
                  {
                      {"five levels", hall("", "1"), {0.5, 0.005, 0}},
                      {"three levels", hall("max_trace_level 3", "1"), {0.3, 0.003, 0}},
                      {"bailout", hall("adc_bailout 0.3", "0.5"), {0.15, 0.0015, 0}},
                      {"no end asked for", hall("max_trace_level 1e9", "1"), {1, 0.5, 0}},
                  });
}

TEST(Shading, AHallOfMirrorsWithDeeplyNestedTexturesEndsToo)
{
    // The loop wraps the mirror texture a hundred times in an average of one entry, which leaves
    // its look alone but makes each hit recurse a hundred textures deep on top of the levels of
    // reflection.
    const std::string hall = R"(
        global_settings { max_trace_level 1e9 }
        #declare T = texture { pigment { red 1 } finish { reflection 1 } }
        #declare I = 0;
        #while (I < 100) #declare T = texture { average texture_map { [1 T] } } #declare I = I + 1; #end
        box { -9, 9 hollow texture { T } })";
    // Sixteen levels of 0.1 make 1.6, which is shown as 1, so the colour tells no more than that
    // at least ten levels were added. The main point is that the render ends.
    expect_probes("", {{"sixteen levels of 0.1", hall, {1, 0, 0}}});
}

TEST(Shading, RefractionFollowsSnellsLaw)
{
    // A slab turned by 45° shifts the ray sideways by thickness · sin(in − out) / cos(out).
    const auto shifted = [](double ratio) {
        const double in = radians(45), out = std::asin(std::sin(in) / ratio);
        // The slab is 2 thick, and RULER gains a tenth of grey per unit of x. For a ratio of 1.5
        // the inner angle is about 28.1°, the shift 0.658 and the grey 0.566.
        return grey(0.5 + 2 * std::sin(in - out) / std::cos(out) / 10);
    };
    const auto glass = [](const std::string& ior) {
        return GLOWING + "box { <-3, -3, 0>, <3, 3, 2> pigment { rgbt 1 } interior { ior " + ior + " } rotate 45 * y }";
    };
    // The tank surrounds the slab, so only the ratio of the two indices counts: 2.4 / 1.2 = 2
    // bends the ray, and 1.2 / 1.2 = 1 leaves it straight. The ray leaves the tank at a right
    // angle and is not bent again before the ruler.
    const std::string tank = "box { -6, 6 pigment { rgbt 1 } interior { ior 1.2 } }";
    expect_probes(RULER,
                  {
                      {"in air", glass("1.5"), shifted(1.5)},
                      {"in the tank that holds the camera", glass("2.4") + tank, shifted(2)},
                      {"the same through the tree", glass("2.4") + tank, shifted(2), "+MB1"},
                      {"in its own medium", glass("1.2") + tank, grey(0.5)},
                  });
}

TEST(Shading, GlassFiltersFadesAndReflectsTotally)
{
    // The filter acts at both faces, hence the squares 0.5² and 0.2². Fading over two units gives
    // 1 / (1 + (2 / 1)²) = 0.2. In the prism the ray meets the slanted face at 45° from inside,
    // where 1.5 · sin 45° = 1.06 exceeds 1; it is reflected totally towards -x and finds the green
    // ball there.
    expect_probes(
        WHITE_SKY,
        {
            {"filter", slab("pigment { rgbf <1, 0.5, 0.2, 1> }"), {1, 0.25, 0.04}},
            {"fading", slab("pigment { rgbt 1 } interior { fade_distance 1 fade_power 2 }"), grey(0.2)},
            {"low quality", slab("pigment { rgbt 1 }"), grey(0), "+Q5"},
            {"a prism turns the ray aside",
             GLOWING
                 + "intersection { box { -1, 1 } plane { <1, 0, 1>, 0 } pigment { rgbt 1 } interior { ior 1.5 } }"
                   "sphere { -4 * x, 0.1 pigment { green 0.5 } }",
             {0, 0.5, 0}},
        });
}

TEST(Shading, TheLayersOfAHitShareItsShadowTests)
{
    // The second layer is clear enough for the first to be lit as well. Testing the light once per
    // layer would double the count of one test per pixel.
    const auto shadow_tests = [](const std::string& layers) {
        return reported_count("light_source { 0, rgb 1 } plane { -z, -1 " + layers + " }", "", "Shadow Ray Tests:");
    };
    const std::string opaque = "texture { pigment { rgb 1 } }";
    EXPECT_EQ(shadow_tests(opaque), 32 * 32);
    EXPECT_EQ(shadow_tests(opaque + "texture { pigment { rgbt 0.5 } }"), 32 * 32);
}

TEST(Shading, ASurfaceOfOneColourSpawnsTheRaysThatItsTextureAsksFor)
{
    // Every ray of the picture meets the wall, and whatever it spawns leaves the scene.
    const auto rays = [](const std::string& texture, const std::string& switches = "") {
        // The opaque case expects one ray per pixel although there is a light, so shadow rays are
        // not part of this count.
        return reported_count("light_source { -9 * z, rgb 1 } plane { -z, -1 " + texture + " }", switches, "Rays:");
    };
    const long pixels = 32 * 32;
    // A second ray per pixel is due only if it can matter. The transmits 0.002 and 0.004 lie on
    // either side of the share that counts as negligible, and quality levels 5 and 7 switch off
    // refraction and reflection. A maximum of minus zero must count as no reflection, like plain
    // zero.
    const struct {
        const char* name;
        std::string texture;
        std::string switches;
        long expected;
    } cases[] = {
        {"opaque", "pigment { rgb 1 }", "", pixels},
        {"clear by a negligible share", "pigment { rgbt <1, 1, 1, 0.002> }", "", pixels},
        {"clear by a little more", "pigment { rgbt <1, 1, 1, 0.004> }", "", 2 * pixels},
        {"clear, where nothing is refracted", "pigment { rgbf <1, 1, 1, 0.5> }", "+Q5", pixels},
        {"reflecting", "pigment { rgb 1 } finish { reflection 0.2 }", "", 2 * pixels},
        {"reflecting at grazing angles", "pigment { rgb 1 } finish { reflection_max 0.2 }", "", 2 * pixels},
        {"reflecting by its index", "pigment { rgb 1 } finish { reflection_type 1 } interior { ior 1.5 }", "",
         2 * pixels},
        {"reflecting, where nothing is reflected", "pigment { rgb 1 } finish { reflection 0.2 }", "+Q7", pixels},
        {"reflecting none, of either sign", "pigment { rgb 1 } finish { reflection_max -0 reflection_min 0 }", "",
         pixels},
    };
    for (const auto& [name, texture, switches, expected] : cases)
        EXPECT_EQ(rays(texture, switches), expected) << name;
}

TEST(Shading, AnOnlyLayerLooksAsItDoesOnTopOfOneThatItHides)
{
    // Pictures of 16 bits a channel, of a ball seen directly and in a mirror, compared to the byte.
    const std::string stage = "camera { location <0, 1, -5> look_at 0 } light_source { <-3, 4, -5> rgb 1 } "
                              "light_source { <5, 2, -3> rgb <0.3, 0.2, 0.1> } "
                              "plane { y, -1 pigment { checker } finish { reflection 0.3 } } ";
    // Strong green, a highlight and a full reflection make any trace of the lower layer show up in
    // the comparison.
    const std::string hidden = "texture { pigment { rgb <0, 1, 0> } finish { phong 1 reflection 1 } } ";
    const struct {
        const char* name;
        std::string layer, modifiers;
    } cases[] = {
        {"plain", "pigment { rgb <0.8, 0.4, 0.2> }", ""},
        {"highlights", "pigment { rgb 0.7 } finish { phong 0.8 phong_size 40 specular 0.5 metallic 0.6 }", ""},
        {"bright and iridescent",
         "pigment { rgb 0.7 } finish { brilliance 3 diffuse 0.9 ambient <0.2, 0.1, 0> irid { 0.3 thickness 0.5 } }",
         ""},
        {"reflecting",
         "pigment { rgb <0.3, 0.5, 0.9> } finish { reflection 0.4 reflect_metallic reflection_exponent 0.7 }", ""},
        {"reflecting by angle", "pigment { rgb 0.5 } finish { reflection_max 0.9 reflection_min 0.1 }", ""},
        {"reflecting by its index, clear by a negligible share",
         "pigment { rgbf <1, 1, 1, 0.002> } finish { reflection_type 1 }", "interior { ior 1.5 }"},
        {"lit from behind", "pigment { rgb 0.6 }", "double_illuminate"},
    };
    for (const auto& [name, layer, modifiers] : cases) {
        const auto picture = [&](const std::string& layers) {
            const Outcome outcome = run_scene(stage + "sphere { 0, 1 " + layers + modifiers + " }", "+FN16");
            // Without this check two renders that failed alike could compare as equal.
            EXPECT_EQ(outcome.exit_code, 0) << name << '\n' << outcome.messages;
            return outcome.output;
        };
        const std::string only = "texture { " + layer + " } ";
        // The layer named last is on top. The modifiers follow the textures because they belong to
        // the ball and not to a layer.
        EXPECT_EQ(picture(only), picture(hidden + only)) << name;
    }
}

TEST(Shading, TooMuchNestingIsAnError)
{
    // Counts from 1 to times inclusive, and the text may use I, so repeated objects can differ in
    // size or place.
    const auto repeat = [](int times, const std::string& text) {
        return "#declare I = 1; #while (I <= " + std::to_string(times) + ") " + text + " #declare I = I + 1; #end ";
    };
    // The 101 spheres share a centre and have radii 1 to 101, so they all contain the origin. The
    // trace level is raised to 200 for the clear planes; otherwise the ray would end at its
    // default depth before it had entered enough of them.
    expect_errors({
        {wall(repeat(21, "texture { pigment { rgbt 1 } }") + "translate z"), "Too many texture layers."},
        {repeat(101, "sphere { 0, I }"), "Too many nested objects"},
        {"global_settings { max_trace_level 200 }" + repeat(101, "plane { -z, -I pigment { rgbt 1 } }"),
         "Too many nested refracting objects."},
    });
}

TEST(Shading, AnObjectKeepsItsLookBesideOneThatIsNearlyAlike)
{
    const std::string light = "light_source { <2, 3, -4> rgb 1 }";
    // The ball lies far behind the camera and has the plain pigment with which the seen ball's
    // description begins. If the two were taken for the same, the seen ball would lose its
    // difference and the pictures would no longer match.
    const std::string unseen = "sphere { -99 * z, 1 pigment { rgb 0.5 } }";
    for (const std::string difference :
         {"pigment { rgb 0.6 }", "pigment { rgbt 0.5 }", "pigment { bozo }", "finish { phong 1 }", "normal { bumps 1 }",
          "texture { pigment { rgbt 0.5 } }"}) {
        const std::string seen = "sphere { 3 * z, 1 pigment { rgb 0.5 } " + difference + " }";
        EXPECT_EQ(render(light + unseen + seen), render(light + seen)) << difference;
    }
}

} // namespace
} // namespace halcyra
