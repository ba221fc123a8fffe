/*
 * Reads object statements and checks the errors and warnings they draw, the finished objects and,
 * in some tests, the centre pixel of a rendered picture. Parse_Scene_Statements both reads the
 * text and puts finished objects into the shared frame, with textures, interiors and flags
 * settled. Options that steer this finishing must therefore be set before it runs. Other tests
 * take one object from object_from_text and look at its clips, bounds and flags directly.
 */
#include "core/run_state.h"
#include "core/settable_options.h"
#include "geometry/csg.h"
#include "parser/scene.h"
#include "render/frame.h"
#include "render/light_groups.h"
#include "support/matchers.h"
#include "support/scene_text.h"
#include "textures/interior.h"
#include "textures/texture.h"

namespace halcyra {
namespace {

/// The child that the statement names in this place, counted from 0.
const Object& child_of(const Object& csg, std::size_t place)
{
    // The cast is unchecked, so the caller must pass an object that really is a CSG.
    const Object_List& children = static_cast<const CSG&>(csg).Children;
    // Children are stored newest first: of three, place 0 is at index 2. A place beyond the last
    // wraps round to a huge index, which at() turns into an exception.
    return *children.at(children.size() - 1 - place);
}

/// A scene whose statements have been read, so that `frame` holds its finished objects.
struct Parsed_Scene : Scene_Text {
    // The base is constructed first, so the text is already in place when the statements are read.
    explicit Parsed_Scene(const std::string& text) : Scene_Text(text) { Parse_Scene_Statements(); }
};

TEST(ObjectStatements, ReportErrors)
{
    // The ball prefix leaves its sphere open, and box is a complete braced list. A link between
    // clips and bounds is possible only while the linking side has no members of its own, and
    // afterwards that side takes no more. A poly of order 2 has 3 * 4 * 5 / 6 = 10 coefficients,
    // so the eleventh is an error. A polygon count of 2.9 is cut to 2, and the huge count must
    // fail at the missing fourth point.
    const std::string ball = "sphere { 0, 1 ", box = "{ box { 0, 1 } } ";
    expect_errors({
        {"object { 1 }", "object expected but"},
        {ball + "bounded_by { } }", "object expected but"},
        {"#declare A = sphere { 0, 1 } union { A A }", "No matching } in union"},
        {ball + "clipped_by { triangle { 0, x, y } } }", "Illegal texture or patch in clip or bound."},
        {ball + "bounded_by { union { box { 0, 1 pigment { rgb 1 } } } } }", "Illegal texture or patch"},
        {ball + "bounded_by " + box + "bounded_by { clipped_by } }", "Cannot link clips with previous bounds."},
        {ball + "clipped_by " + box + "clipped_by { bounded_by } }", "Cannot link bounds with previous clips."},
        {ball + "clipped_by " + box + "bounded_by { clipped_by } bounded_by " + box + "}",
         "Cannot add bounds after linking bounds and clips."},
        {ball + "bounded_by " + box + "clipped_by { bounded_by } clipped_by " + box + "}",
         "Cannot add clips after linking bounds and clips."},
        {ball + "sturm }", "Keyword 'sturm' cannot be used this object."},
        {ball + "hierarchy }", "Keyword 'hierarchy' cannot"},
        {ball + "smooth }", "Keyword 'smooth' cannot"},
        {ball + "water_level 1 }", "Keyword 'water_level' cannot"},
        {ball + "pigment { rgb 1 } uv_mapping }", "uv_mapping must be specified before texture."},
        {ball + "light_source { 0, rgb 1 } }", "Light source must be defined using new syntax."},
        {"plane { 0, 1 }", "Degenerate plane normal."},
        {"cone { x, 1, x, 2 }", "Degenerate cone/cylinder."},
        {"cone { x, 1, x, 1 }", "Degenerate cylinder, base point = apex point."},
        {"poly { 1, <1, 1, 1, 1> }", "Order of poly is out of range."},
        {"poly { 16, <1> }", "Order of poly is out of range."},
        {"poly { 2, <1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11> }", "> expected but"},
        {"polygon { 2.9, 0, x }", "Polygon needs at least three points."},
        {"polygon { 2147483647, 0, x, y }", "expected but"},
    });
}

TEST(ObjectStatements, LayersAddedByDeclarationsCountAsNesting)
{
    // The text holds fifty layers and the loop wraps A in them once a round, so 2500 layers take
    // 50 rounds while the braces in the text stay shallow. The limit thus has to count the layers
    // A already has. Pass a multiple of 50, as the division drops the remainder.
    const auto wrapped = [](int times, const std::string& before, const std::string& after) {
        std::string layers = "object { A }";
        for (int i = 0; i < 50; ++i)
            layers = before + layers + after;
        return "#declare A = sphere { 3 * z, 1 } #declare I = 0; #while (I < " + std::to_string(times / 50)
            + ") #declare A = " + layers + " #declare I = I + 1; #end object { A pigment { rgb 1 } }";
    };
    const std::string message = "Scene is nested too deeply.";
    expect_errors({
        {wrapped(2500, "merge { box { 0, 1 } ", "}"), message},
        {wrapped(2500, "box { 0, 1 bounded_by { ", "} }"), message},
        {wrapped(2500, "box { 0, 1 clipped_by { ", "} }"), message},
        {wrapped(2500, "light_source { 0, rgb 1 projected_through { ", "} }"), message},
    });
    // 38 rounds give 1900 layers, which must still be accepted and traced. Bounding is off so that
    // the unions are not split up beforehand, and the boxes lie away from the centre ray, which
    // meets the sphere.
    EXPECT_NE(render(wrapped(1900, "union { box { 8, 9 } ", "}"), "+W3 +H3 Bounding=off").centre(), Pixel{});
}

TEST(ObjectStatements, WarnAndGoOn)
{
    // The spheres of the intersection span -1 to 1 and 2 to 4 in x, so their common box is empty.
    // Some rows put a transform after a polygon that is to be ignored, where reading has to carry
    // on.
    const std::string pair = "sphere { 0, 1 } sphere { x, 1 } ";
    expect_messages({
        {"#declare A = sphere { 0, 1 } box { A scale 2 }", "that should be in object statement"},
        {"composite { " + pair + "}", "Use union instead of composite."},
        {"merge { sphere { 0, 1 } }", "Should have at least 2 objects in csg."},
        {"difference { sphere { 0, 1 } union { " + pair + "triangle { 0, x, y } } }",
         "Patch objects not allowed in intersection."},
        {"intersection { sphere { 0, 1 } sphere { 3 * x, 1 } }", "Degenerate CSG bounding box (not used!)."},
        {"triangle { 0, x, y inverse }", "Cannot invert a patch object."},
        {"sphere { 0, 1 color rgb 1 }", "Quick color belongs in texture. Color ignored."},
        {"sphere { 0, 1 light_group \"none\" }", "Light_Group of none is a special case, changed to All."},
        {"sphere { 0, 1 bounded_by { box { -1, 1 } } }", "Unnecessary bounding object removed."},
        {"union { " + pair + "bounded_by { box { -2, 2 } } }", "CSG union unnecessarily bounded."},
        {"triangle { 0, x, 2 * x }", "Degenerate triangle. Please remove."},
        {"smooth_triangle { 0, z, x, z, y, -z }", "Degenerate triangle. Please remove."},
        {"polygon { 3, 0, x, y }", "Polygon not closed. Closing it."},
        {"polygon { 4, 0, x, 2 * x, 0 scale 2 }", "Points in polygon are co-linear. Ignoring polygon."},
        {"polygon { 5, 0, x, y, z, 0 }", "Points in polygon are not co-planar. Ignoring polygons."},
    });
}

TEST(ObjectStatements, NewerClipsComeFirstAndALinkedBoundMovesWithThem)
{
    // A later clipped_by goes in front as a block but keeps its own order, and its translate y
    // moves both of its spheres. The final translate x must move the linked list once only: the
    // radius 1 sphere then has its lower x at 1 - 1 = 0, while a second move through Bound would
    // make it 1.
    const auto object = object_from_text("box { -9, 9 clipped_by { sphere { 0, 1 } } "
                                         "clipped_by { sphere { 0, 2 } sphere { 0, 3 } translate y } "
                                         "bounded_by { clipped_by } translate x }");
    for (const Object_List* list : {&object->Clip, &object->Bound}) {
        std::vector<Vector> lower_corners;
        for (const auto& member : *list)
            lower_corners.push_back(member->BBox.lower());
        EXPECT_THAT(lower_corners, testing::ElementsAre(Vector{-1, -1, -2}, Vector{-2, -2, -3}, Vector{0, -1, -1}));
    }
}

TEST(ObjectStatements, HollowReachesTheLeavesThatHaveNoneOfTheirOwn)
{
    // The outer hollow reaches only leaves with no setting on the way down. An explicit hollow
    // off, on the leaf or on the merge around it, wins, so whether hollow was given must be known
    // apart from its value.
    const auto object = object_from_text("#declare S = sphere { 0, 1 } "
                                         "union { object { S hollow off } merge { object { S } S } "
                                         "merge { object { S } S hollow off } hollow }");
    EXPECT_FALSE(child_of(*object, 0).Flags.has(HOLLOW_FLAG));
    EXPECT_TRUE(child_of(child_of(*object, 1), 0).Flags.has(HOLLOW_FLAG));
    EXPECT_FALSE(child_of(child_of(*object, 2), 0).Flags.has(HOLLOW_FLAG));
}

TEST(ObjectStatements, TheLastGroupNameCountsButANegationStays)
{
    // The negation of a survives although b replaces it as the group, so the object ends up with
    // the inverse of b. The light_group setting has its own flag and is not affected.
    const Parsed_Scene scene(R"(sphere { 0, 1 no_shadow "!a" "b" light_group "a" })");
    const Object& object = *frame.objects.at(0);
    EXPECT_EQ(object.No_Shadow_Group, Find_Light_Group("b").index);
    EXPECT_EQ(object.Light_Group, Find_Light_Group("a").index);
    EXPECT_TRUE(object.Flags.has(NO_SHADOW_GROUP_INVERTED_FLAG));
    EXPECT_FALSE(object.Flags.has(LIGHT_GROUP_INVERTED_FLAG));
}

TEST(ObjectStatements, AQuickColourCountsInOldScenesOfLowQuality)
{
    // The finish has ambient 1, so the pigment shows at full strength without a light. At quality
    // 3 the green outside the texture wins, at quality 9 the red inside it.
    const std::string scene =
        "#version 1.0; sphere { <0, 0, 3>, 1 texture { pigment { color red 1 } finish { ambient 1 } }"
        " color green 1 }";
    EXPECT_EQ(render(scene, "+Q3").centre(), (Pixel{0, 255, 0}));
    EXPECT_EQ(render(scene, "+Q9").centre(), (Pixel{255, 0, 0}));
}

TEST(ObjectFinishing, ChildrenInheritWhatTheyLack)
{
    const Parsed_Scene scene(R"(
        merge {
            sphere { 0, 1 }
            sphere { x, 1 pigment { rgbf 1 } finish { ior 1.25 } interior { ior 2 } }
            light_source { y, rgb 1 }
            uv_mapping material { texture { pigment { rgb 1 } } interior { ior 1.5 } } no_shadow double_illuminate
        })");
    const Object& parent = *frame.objects.at(0);
    // The first child has nothing of its own and takes over the parent's very texture and
    // interior. The second keeps its own, and the ior in its finish, 1.25, overrides the 2 of its
    // interior. As its texture is its own, uv_mapping does not reach it, and its filtering pigment
    // keeps it from being marked opaque.
    const Object &bare = child_of(parent, 0), &dressed = child_of(parent, 1);
    EXPECT_TRUE(bare.Texture == parent.Texture && bare.Interior == parent.Interior);
    EXPECT_EQ(bare.Interior->IOR, 1.5);
    EXPECT_EQ(bare.Flags, (Bit_Set{UV_FLAG, NO_SHADOW_FLAG, OPAQUE_FLAG}));
    EXPECT_EQ(dressed.Interior->IOR, 1.25);
    EXPECT_EQ(dressed.Flags, Bit_Set{NO_SHADOW_FLAG});
    EXPECT_EQ(frame.light_sources.size(), 1U);
}

TEST(ObjectFinishing, WhatAnObjectDoesToADeclaredTextureStaysWithTheObject)
{
    // Rows that change a declared texture are followed by rows that use it plain. If the first
    // sphere's translate reached Checks itself, the second would show one warp instead of none.
    // Layers are newest first, so Checks on top of Grey is the front one.
    const struct {
        const char* statement;
        Pattern_Type top_pigment;
        std::size_t layers, warps;
    } objects[] = {
        {"sphere { 0, 1 texture { Checks } translate x }", Pattern_Type::Checker, 1, 1},
        {"sphere { 0, 1 texture { Checks } }", Pattern_Type::Checker, 1, 0},
        {"sphere { 0, 1 texture { Grey } texture { Checks } }", Pattern_Type::Checker, 2, 0},
        {"sphere { 0, 1 texture { Checks } }", Pattern_Type::Checker, 1, 0},
        {"sphere { 0, 1 texture { Grey } pigment { checker } }", Pattern_Type::Checker, 1, 0},
        {"sphere { 0, 1 texture { Grey } }", Pattern_Type::Plain, 1, 0},
        {"sphere { 0, 1 texture { Grey } }", Pattern_Type::Plain, 1, 0},
        // A plain colour loses its warps when it is finished, which must happen to this copy too.
        {"sphere { 0, 1 texture { Grey translate x finish { ambient 1 } } }", Pattern_Type::Plain, 1, 0},
    };
    std::string text = "#default { pigment { rgb 1 } }\n"
                       "#declare Checks = texture { pigment { checker } }\n"
                       "#declare Grey = texture { pigment { rgb 0.5 } }\n";
    for (const auto& object : objects)
        text += std::string(object.statement) + "\n";
    const Parsed_Scene scene(text
                             + "union { sphere { 0, 1 texture { Checks } } sphere { x, 1 } translate y }\n"
                               "sphere { 0, 1 texture { Checks } }");

    // The table's spheres come first in frame, in table order. The union may add one object or
    // several, so only a lower limit is checked here.
    ASSERT_GT(frame.objects.size(), std::size(objects));
    for (std::size_t i = 0; i < std::size(objects); ++i) {
        const Texture& texture = *frame.objects[i]->Texture;
        // This has to stop the test on a mismatch, because front() below needs at least one layer.
        ASSERT_EQ(texture.Layers.size(), objects[i].layers) << objects[i].statement;
        const Pigment& pigment = texture.Layers.front().Pigment;
        EXPECT_EQ(pigment.Type, objects[i].top_pigment) << objects[i].statement;
        EXPECT_EQ(pigment.Warps.size(), objects[i].warps) << objects[i].statement;
        if (pigment.Type == Pattern_Type::Plain) {
            EXPECT_EQ(pigment.Solid_Colour, (Colour{0.5, 0.5, 0.5})) << objects[i].statement;
        }
    }
    const Pigment& last = frame.objects.back()->Texture->Layers.front().Pigment;
    EXPECT_EQ(last.Warps.size(), 0U) << "after a union that moved its child's texture";
}

TEST(ObjectFinishing, AFinishedTextureIsHeldByTheObjectsThatWearItAlone)
{
    // Whatever else kept a texture would keep its memory past the objects, and a declaration past its end.
    const std::string grey = "#declare Grey = texture { pigment { rgb 0.5 } }\n",
                      ball = "sphere { 0, 1 texture { Grey } }\n";
    // The texts cover an undefined, a redeclared and a default texture, and one worn inside a
    // union.
    for (const std::string& text : {grey + ball + ball + "#undef Grey\n",
                                    grey + ball + "#declare Grey = texture { pigment { rgb 0.25 } }\n" + ball,
                                    "#default { texture { pigment { rgb 0.5 } } }\nsphere { 0, 1 }\n" + grey + ball,
                                    grey + "union { " + ball + ball + "}\n" + ball + "#undef Grey\n"}) {
        const Parsed_Scene scene(text);
        for (const auto& object : frame.objects) {
            // Counting the objects with the same texture gives the expected number of holders,
            // whether finishing shares one texture or makes several. Objects are taken by
            // reference here, as copying a handle would itself raise the number.
            const auto wearers = std::ranges::count_if(
                frame.objects, [&](const auto& other) { return other->Texture == object->Texture; });
            EXPECT_EQ(object->Texture.users(), static_cast<std::size_t>(wearers)) << text;
        }
    }
}

TEST(ObjectFinishing, UnionsAreSplitUnlessAClipOrABoundHoldsThemTogether)
{
    // Nested unions come apart down to their leaves, hence 4. A clip keeps the union whole even
    // with splitting on, and a bound does so unless Split_Unions is set. With the plane among the
    // children it stays whole in spite of that option.
    const std::string pair = "union { sphere { 0, 1 } sphere { x, 1 } ", bound = "bounded_by { box { -2, 2 } } }";
    const struct {
        std::string text;
        bool bounding, split_unions;
        std::size_t objects;
    } cases[] = {
        {pair + pair + "} }", true, false, 4},
        {pair + "}", false, false, 1},
        {pair + "clipped_by { plane { y, 0 } } }", true, true, 1},
        {pair + bound, true, false, 1},
        {pair + bound, true, true, 2},
        {pair + "plane { y, 0 } " + bound, true, true, 1},
    };
    for (const auto& [text, bounding, split_unions, objects] : cases) {
        const Scene_Text scene(text);
        // Splitting happens while the statements are read, so both options must be set between
        // installing the text and parsing it. Parsed_Scene would not do here, since its
        // constructor parses at once.
        run_state.bounding = bounding;
        settable_options().Split_Unions = split_unions;
        Parse_Scene_Statements();
        ASSERT_EQ(frame.objects.size(), objects) << text;
        // Parts of a split union now stand at the top level and must no longer be marked as
        // children.
        EXPECT_FALSE(frame.objects[0]->Type.has(CHILD_OBJECT)) << text;
    }
}

TEST(ObjectFinishing, ABoundThatStaysCutsRays)
{
    const std::string scene =
        "sphere { 5 * z, 2 pigment { rgb 1 } finish { ambient 1 } bounded_by { sphere { 9, 1 } } }";
    // The bound is a sphere around <9, 9, 9>, far from the object it is meant to enclose. By
    // default it is removed and the centre ray finds the white sphere; when it is kept, the ray
    // misses it and the object behind is never tested.
    EXPECT_EQ(render(scene).centre(), (Pixel{255, 255, 255}));
    EXPECT_EQ(render(scene, "Remove_Bounds=off").centre(), (Pixel{0, 0, 0}));
}

} // namespace
} // namespace halcyra
