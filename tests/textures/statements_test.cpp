/*
 * Tests the parsing of texture, pigment, normal, finish and density blocks. Most of the tests
 * render two spellings of the same surface and compare the pictures, so a difference anywhere
 * between parser and shading shows up. The others look at single pixels, read the parsed Finish
 * directly, or check the message that a faulty or doubtful scene produces. The helpers wall and
 * on_sphere supply the scene around the modifiers under test.
 */
#include "surface_text.h"

namespace halcyra {
namespace {

constexpr Pixel RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255};

std::string on_sphere(const std::string& modifiers)
{
    return "sphere { 5 * z, 1 " + modifiers + " }";
}

/// A self-lit wall on which the picture shows the unit square.
Picture wall(const std::string& modifiers, const std::string& switches = "")
{
    // Ambient 1 without a diffuse share shows pigment colours unchanged, so pixels can be compared
    // with pure RED, GREEN and BLUE. At z = 0.5 the wall lies between the whole numbers where an
    // unscaled checker changes cells.
    return render("#default { finish { ambient 1 diffuse 0 } }"
                  "camera { orthographic location <0.5, 0.5, -1> right x up y }"
                  "plane { z, 0.5 "
                      + modifiers + " }",
                  switches);
}

TEST(Texture_Statements, PatternedTexturesAgreeWithPatternedPigments)
{
    const std::string red = " texture { pigment { rgb x } } ", blue = " texture { pigment { rgb z } } ";
    // In tiles, the texture after tile2 fills the cells that checker gives to its first entry, so
    // the order is reversed on the right. Its red layer is hidden by the opaque blue one on top.
    // The material map uses pixel values as texture numbers: a colour of 1.5 / 255 selects number
    // 1, the blue texture.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"bozo texture_map { [0.3 pigment { rgb x }] [0.7 pigment { wood }] } scale 0.2",
         "bozo pigment_map { [0.3 rgb x] [0.7 wood] } scale 0.2"},
        {"average texture_map { [1 pigment { rgb x }] [3 pigment { rgb z }] }", "rgb <0.25, 0, 0.75>"},
        {"checker" + red + blue + "scale 0.3", "checker rgb x, rgb z scale 0.3"},
        {"tiles {" + red + "tile2" + red + blue + "} scale 0.3", "checker rgb z, rgb x scale 0.3"},
        {"material_map { pattern 2, 1 { spherical color_map { [0 rgb 0] [1 rgb 1.5 / 255] } }" + red + blue + "}",
         "checker rgb z, rgb x scale <0.5, 9, 9>"},
    };
    for (const auto& [texture, pigment] : cases)
        EXPECT_EQ(differing_share(wall("texture { " + texture + " }"), wall("pigment { " + pigment + " }"), 1), 0)
            << texture;
}

TEST(Texture_Statements, LayersAndMaterials)
{
    // With a cell width of 0.5 the left half of the glaze is clear and the right half blue, so the
    // red base shows on the left only.
    const std::string glaze = "texture { pigment { checker rgbt 1, rgb z scale <0.5, 9, 9> } }";
    const Picture layered = wall("texture { pigment { rgb x } }" + glaze);
    EXPECT_EQ(layered.at(4, 16), RED);
    EXPECT_EQ(layered.at(28, 16), BLUE);
    // A declared material that follows a texture must be layered over it, just as its texture
    // would be.
    EXPECT_EQ(wall("#declare M = material { " + glaze + " } texture { pigment { rgb x } } material { M }"), layered);

    // The empty texture block is no error here, because the pigment after it completes the
    // texture.
    EXPECT_EQ(wall("texture { } pigment { rgb y }").centre(), GREEN);
}

TEST(Texture_Statements, AQuickColourLeavesThePatternOpenToModifiers)
{
    // The word solid belongs to crackle and comes after quick_color, so it is accepted only if the
    // quick colour has not replaced the pattern.
    const std::string declared = "#declare P = pigment { crackle quick_color rgb y solid } ";
    const std::string quick = declared + "pigment { P color_map { [0 rgb x] } }";
    EXPECT_EQ(wall(quick, "+Q5").centre(), GREEN);
    // A map with a single entry gives that colour for all pattern values, hence red at the centre
    // whatever crackle yields there.
    EXPECT_EQ(wall(quick).centre(), RED);
    // Naming a new pattern drops the inherited quick colour, so even +Q5 shows the map.
    EXPECT_EQ(wall(declared + "pigment { P bozo color_map { [0 rgb z] } }", "+Q5").centre(), BLUE);
}

TEST(Texture_Statements, DensityMapsAndListsAgreeWithColours)
{
    const auto glow = [](const std::string& density) {
        return render("#declare M = density_map { [0 rgb x] [1 rgb z] }"
                      "sphere { 0, 1 hollow pigment { rgbt 1 } interior { media { emission 0.5 density { "
                      + density + " } } } translate 3 * z }");
    };
    const Picture graded = glow("spherical density_map { M }");
    // Two black pictures would also be equal; this makes sure that the medium really glows. At the
    // core, spherical is near 1, the blue end of the map.
    EXPECT_GT(graded.centre()[2], 0);
    EXPECT_EQ(graded, glow("spherical color_map { [0 rgb x] [1 rgb z] }"));
    // With the same density in both kinds of cell, the checker must vanish.
    EXPECT_EQ(glow("checker density { rgb y } density { rgb y }"), glow("rgb y"));
}

TEST(Texture_Statements, TheOldSyntaxMeansTheSame)
{
    // A real light is used here, unlike in wall, because the cases also differ in normals and
    // highlights, which a self-lit surface would not show.
    const auto lit = [](const std::string& version, const std::string& body) {
        return render("#version " + version + "; light_source { <-5, 5, -5> rgb 1 } sphere { 3 * z, 1 texture { " + body
                      + " } }");
    };
    // In the old syntax the modifiers stand in one row and belong to the item before them: octaves
    // 2 goes to the wood and frequency 3 to the ripples. The closing scale applies to pigment and
    // normal alike. Old wood has to be spelt with ramp_wave in the new syntax.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"wood turbulence 0.3 octaves 2 ripples 0.4 frequency 3 phong 1 ambient 0.3 metallic scale 0.5",
         "pigment { wood ramp_wave turbulence 0.3 octaves 2 } normal { ripples 0.4 frequency 3 }"
         "finish { phong 1 ambient 0.3 metallic } scale 0.5"},
        {"checker color red 1 color blue 1 reflection 0.2",
         "pigment { checker rgb x, rgb z } finish { reflection 0.2 }"},
        {"tiles { texture { color red 1 } tile2 texture { agate } } scale 0.5",
         "checker texture { pigment { agate } } texture { pigment { rgb x } } scale 0.5"},
    };
    for (const auto& [old, current] : cases)
        EXPECT_EQ(lit("2", old), lit("3.1", current)) << old;
}

TEST(Texture_Statements, FinishStoresReciprocalsAndPlainReflectionResets)
{
    // The order matters: the plain reflection comes after reflection_falloff 3 and puts the
    // falloff back to 1. Roughness 0.1 is stored as 1 / 0.1 = 10 and the exponent 2 as 0.5. Of the
    // turbulence vector <4, 5, 6> the first component is kept.
    const Finish finish = texture_from("pigment { rgb 1 } finish { roughness 0.1 reflection_exponent 2 metallic "
                                       "reflect_metallic 0.5 reflection_type 1 reflection_falloff 3 reflection 0.25 "
                                       "reflection_min rgbf 0.5 irid { 0.3 turbulence <4, 5, 6> thickness 2 } }")
                              ->Layers[0]
                              .Finish;
    EXPECT_THAT((std::array{finish.Roughness, finish.Reflection_Exponent, finish.Metallic, finish.Reflect_Metallic,
                            finish.Reflection_Falloff, finish.Irid_Turb, finish.Irid_Film_Thickness}),
                testing::ElementsAre(10, 0.5, 1, 0.5, 1, 4, 2));
    EXPECT_EQ(finish.Reflection_Type, Reflection_Type::Falloff);
    EXPECT_EQ(finish.Reflection_Max, (Colour{0.25, 0.25, 0.25}));
    EXPECT_EQ(finish.Reflection_Min, (Colour{0.5, 0.5, 0.5}));
}

TEST(Texture_Statements, Errors)
{
    // A checker has default textures for its cells, so this block is complete without a map,
    // whereas bozo needs a texture_map.
    const std::string plain = " texture { pigment { rgb 1 } } ", patterned = " texture { checker } ";
    // The endless #while loops come to an end only through the limits under test: two add entries
    // to one map, and the third wraps P in a further map on each pass, which makes it one level
    // deeper.
    std::vector<Message_Case> cases{
        {"texture { }", "Missing pigment"},
        {"texture { bozo }", "Patterned texture must have texture_map."},
        {"texture { tiles { tile2" + plain + "} }", "texture expected"},
        {plain + patterned, "Cannot layer a patterned texture over another."},
        {patterned + plain, "Cannot layer over a patterned texture."},
        {"#declare P = pigment { checker } pigment { P average }", "Average must have map."},
        {"pigment { checker color_map { [0 rgb 1] } }", "Cannot use color_map with this pattern type."},
        {"pigment { rgb 1 pigment_map { [0 rgb 1] } }", "'pigment_map' cannot be used this pigment type."},
        {"pigment { bozo slope_map { [0 0] } }", "'slope_map' can only be used in a normal statement."},
        {"#declare M = slope_map { [0 0] } pigment { bozo pigment_map { M } }", "Wrong identifier type"},
        {"pigment { bozo color_map { } }", "Must have at least one color in color map."},
        {"pigment { bozo color_map { [0", "End of File found"},
        {"pigment { bozo color_map { #while (1) [0 rgb 1] #end } }", "Blend_Map too long."},
        {"pigment { bozo pigment_map { #while (1) [0 rgb 1] #end } }", "Blend_Map too long"},
        {"#declare P = pigment { bozo } #while (1) #declare P = pigment { bozo pigment_map { [0 P] } } #end",
         "Maps are nested too deeply."},
        {"pigment { bozo mortar 1 }", "'mortar' cannot be used non-brick."},
        {"pigment { bozo solid }", "'solid' can only be used in a crackle statement."},
        {"pigment { slope 0 }", "Zero length for both slope and gradient."},
        {"pigment { facets }", "Problem in Evaluate_TPat."},
        {"pigment { bozo warp { repeat <2, 1, 0> } }", "Can only repeat along 1 axis."},
        {"pigment { bozo warp { repeat 0 } }", "No axis specified in repeat."},
        {"pigment { bozo warp { boxed } }", "warp type expected"},
        {"normal { rgb 1 }", "'color' can only be used in a pigment or density statement."},
        {"normal { 0.5 }", "No normal type given."},
        {"finish { reflection_type 2 }", "Illegal reflection_type."},
        {"#version 2; texture { bumps 0.4 }", "pigment identifier expected"},
    };
    // The loop needs a reference, since it rewrites the stored scene by placing the modifiers in a
    // sphere.
    for (Message_Case& error : cases)
        error.scene = on_sphere(error.scene);
    expect_errors(cases);
}

TEST(Texture_Statements, Warnings)
{
    // The slope range 0.5 is a single number that stands for both ends, so its width is zero. A
    // black hole of radius 1 is 2 across, which is why a repeat of 1 along y is raised to 2.
    expect_messages({
        {on_sphere("pigment { scale 2 }"), "Pigment type unspecified or not 1st item."},
        {on_sphere("finish { roughness 0 }"), "Zero roughness used."},
        {on_sphere("finish { ior 1.5 }"), "should be specified in 'interior{...}' statement."},
        {on_sphere("pigment { slope y, y, 0.5, <0, 1> }"), "Zero slope range, ignoring."},
        {on_sphere("pigment { bozo warp { black_hole 0, 1 repeat y } }"), "vector Y too small ; increased to 2"},
        {on_sphere("pigment { image_map { <1, -1, 0> pattern 1, 1 { rgb 1 } } }"), "Old style orientation vector"},
        {on_sphere("#declare P = pigment { rgb 1 } texture { P }"), "that should be in pigment statement."},
        {on_sphere("#version 2; texture { bozo bumps 1 phase 1 }"), "Cannot use phase with this normal."},
    });
}

} // namespace
} // namespace halcyra
