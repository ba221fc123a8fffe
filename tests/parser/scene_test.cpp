/*
 * Parses scenes and checks what they leave behind: the camera and objects in frame, the values in
 * scene_settings, live allocations, pictures, messages and files. Some tests put text into a
 * Scene_Text, call Parse_Scene_Statements and read those globals; others render a scene or run it
 * as a program and look at what comes out. The globals outlive a parse, so the test of carried
 * settings steps through End_Parse, Destroy_Scene and Begin_Parse by hand.
 */
#include "core/string_encodings.h"
#include "functions/function.h"
#include "parser/scene.h"
#include "render/frame.h"
#include "render/trace.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {
namespace {

using testing::HasSubstr;

const std::string BALL = " sphere { 5 * z, 1 pigment { rgb 1 } } ";

/// Holds a declaration of every kind, and a use of each that can be copied.
const std::string EVERY_KIND = R"(
#macro Same(P) P #end
#declare Map = color_map { [0 rgb 0] [1 rgb 1] }
#declare Paint = pigment { bozo color_map { Map } }
#declare Bumps = normal { bumps 1 }
#declare Shine = finish { phong 1 }
#declare Coat = texture { pigment { Paint } normal { Bumps } } texture { pigment { rgbf 1 } finish { Shine } }
#declare Paints = pigment_map { [0 Paint] }
#declare Normals = normal_map { [0 Bumps] }
#declare Slopes = slope_map { [0 <0, 1>] [1 <1, 1>] }
#declare Coats = texture_map { [0 Coat] }
#declare Cloud = density { spherical }
#declare Clouds = density_map { [0 Cloud] }
#declare Haze = media { emission 0.1 density { bozo density_map { Clouds } } }
#declare Glass = interior { ior 1.5 media { Haze } }
#declare Stuff = material { texture { bozo texture_map { Coats } } interior { Glass } }
#declare Mist = fog { distance 9 rgb 1 }
#declare Bow = rainbow { angle 9 width 2 direction z color_map { Map } }
#declare Sky = sky_sphere { pigment { bozo pigment_map { Paints } } }
#declare Move = transform { translate 5 * z }
#declare Eye = camera { angle 40 normal { bumps slope_map { Slopes } } }
#declare Path = spline { 0, 0, 1, x }
#declare Field = function { x * x + y * y + z * z - 1 }
#declare Ball = sphere { Path(0), 1 material { Stuff } }
#declare Balls = array[2] { Ball, box { 0, 1 normal { bozo normal_map { Normals } } } }
#declare Copies = Balls
#declare I = 0;
#while (I < 2) /* both */ object { Same(Copies[I]) transform Move } #declare I = I + 1; #end
#switch (I) #case (2) camera { Eye } #break #else #error concat("I", str(I, 0, 0)) #end
fog { Mist } rainbow { Bow } sky_sphere { Sky } media { Haze } background { rgb <1, 0, .5e0> }
)";

Camera camera_after(const std::string& scene)
{
    const Scene_Text text(scene);
    Parse_Scene_Statements();
    return *frame.camera;
}

TEST(Camera_Statement, Look_At_Keeps_Lengths_And_Handedness)
{
    // The sign of side sets the handedness. The view turns from z to x, so a Right of 2 x becomes
    // -2 z. The focal distance equals the length of Direction, 4, and not the 8 from the location
    // at x = 1 to the target at x = 9.
    for (const double side : {2, -2}) {
        const Camera camera = camera_after("camera { location x right x * " + std::to_string(side)
                                           + " up 3 * y direction 4 * z look_at 9 * x }");
        EXPECT_THAT(camera.Direction, is_near({4, 0, 0}));
        EXPECT_THAT(camera.Right, is_near({0, 0, -side}));
        EXPECT_THAT(camera.Up, is_near({0, 3, 0}));
        EXPECT_EQ(camera.Focal_Distance, 4);
    }
    EXPECT_THAT(camera_after("camera { look_at -y }").Up, is_near({0, 0, 1}));
}

TEST(Camera_Statement, Items_Act_In_The_Order_Written)
{
    // With Right 4 long, an angle of 90 makes Direction 0.5 * 4 / tan 45 = 2 long, and the shorter
    // right after it changes nothing.
    EXPECT_THAT(camera_after("camera { right 4 * x angle 90 right x }").Direction, is_near({0, 0, 2}));
    EXPECT_THAT(camera_after("camera { fisheye angle 200 }").Direction, is_near({0, 0, 1}));
    EXPECT_THAT(camera_after("camera { location -4 * z orthographic }").Up, is_near({0, 5, 0}));
    // The second statement goes on from the first: (0, 0, 1) turns to (1, 0, 0) and then moves up
    // to (1, 1, 0).
    EXPECT_THAT(camera_after("camera { location z } camera { rotate 90 * y translate y }").Location,
                is_near({1, 1, 0}));
    EXPECT_EQ(camera_after("camera { cylinder 3 cylinder 5 }").Camera_Type, Projection::Cylinder_3);
    EXPECT_EQ(camera_after("camera { location z focal_point 4 * z }").Focal_Distance, 3);

    // A plain camera statement does not pick up the camera of #default, but a camera in #declare
    // starts from it.
    const std::string moved_default = "#default { camera { location x } } ";
    EXPECT_EQ(camera_after(moved_default + "camera { }").Location.x, 0);
    EXPECT_EQ(camera_after(moved_default + "#declare C = camera { } camera { C }").Location.x, 1);
}

TEST(Scene_Statements, Begin_The_Next_Frame_With_The_Settings_That_Carry_Over)
{
    const Scene_Text text(R"(
        #version 3.0;
        global_settings { max_trace_level 9 adc_bailout 0.5 max_intersections 7 number_of_waves 3 hf_gray_16
                          reflection_blur_max 2 reflection_blur_max_adc 1 assumed_gamma 1.1 radiosity { count 9 }
                          ambient_light 2 irid_wavelength rgb <0.5, 0.25, 2> })");
    Parse_Scene_Statements();
    // Seen before the frame ends, so that the default values further down prove a reset and not a
    // setting that was ignored.
    EXPECT_TRUE(scene_settings.grey_output);
    EXPECT_EQ(scene_settings.irid_wavelength, (Colour{0.5, 0.25, 2}));
    End_Parse();
    Destroy_Scene();
    Begin_Parse();
    EXPECT_EQ(scene_settings.max_trace_level, DEFAULT_MAX_TRACE_LEVEL);
    EXPECT_FALSE(scene_settings.grey_output);
    EXPECT_EQ(scene_settings.ambient_light, (Colour{1, 1, 1}));
    EXPECT_EQ(scene_settings.irid_wavelength, (Colour{0.25F, 0.18F, 0.14F}));
    EXPECT_EQ(language_version(), 3.0);
    EXPECT_EQ(scene_settings.adc_bailout, 0.5);
    EXPECT_EQ(scene_settings.max_intersections, 7);
    EXPECT_EQ(scene_settings.number_of_waves, 3);
    EXPECT_EQ(scene_settings.reflection_blur_max, 2);
    EXPECT_EQ(scene_settings.reflection_blur_max_adc, 1);
    EXPECT_DOUBLE_EQ(scene_settings.gamma_factor, 0.5);
    EXPECT_EQ(scene_settings.radiosity.radiosity_count, 9);
}

TEST(Scene_Statements, Set_The_Global_Settings)
{
    const Scene_Text text(R"(
        version 3.0; declare N = 7; max_trace_level N
        global_settings { assumed_gamma 1.1 ambient_light rgb 2 string_encoding "MAC" radiosity { count 9.9 gray_threshold 1 } })");
    Parse_Scene_Statements();
    EXPECT_EQ(language_version(), 3.0);
    EXPECT_EQ(scene_settings.max_trace_level, 7);
    EXPECT_TRUE(scene_settings.gamma_correction);
    EXPECT_DOUBLE_EQ(scene_settings.gamma_factor, 0.5);
    EXPECT_EQ(scene_settings.ambient_light, (Colour{2, 2, 2}));
    EXPECT_EQ(scene_settings.string_encoding, Encoding::Mac_Roman);
    EXPECT_EQ(scene_settings.radiosity.radiosity_count, 9);
    EXPECT_EQ(scene_settings.radiosity.radiosity_gray, 1);
    EXPECT_TRUE(scene_settings.experimental_radiosity);
}

TEST(Scene_Statements, Grey_Output_Has_Its_High_Byte_In_Red_And_Its_Low_Byte_In_Green)
{
    const std::string scene = "background { rgb <0.5, 0.25, 1> }" + BALL;
    // The grey is 0.3 * 0.5 + 0.59 * 0.25 + 0.11 * 1, and its 16 bits are 26705 or 0x6851.
    EXPECT_EQ(render("global_settings { hf_gray_16 }" + scene).at(0, 0), (Pixel{0x68, 0x51, 0})); // 0.4075 * 65535
    EXPECT_EQ(render("global_settings { hf_gray_16 off }" + scene), render(scene));
}

TEST(Scene_Statements, Defaults_Reach_The_Objects_After_Them)
{
    const Picture picture = render("#default { pigment { rgb x } finish { ambient 1 } } sphere { <-2, 0, 6>, 1.5 } "
                                   "default { texture { pigment { rgb y } } } sphere { <2, 0, 6>, 1.5 }");
    // The scene has no light, so a full 255 needs ambient 1. The second default replaces the
    // pigment alone, and the finish still holds for the second sphere.
    EXPECT_EQ(picture.at(8, 16), (Pixel{255, 0, 0}));
    EXPECT_EQ(picture.at(24, 16), (Pixel{0, 255, 0}));
}

TEST(Scene_Statements, Declare_Every_Kind_And_Leave_No_Memory_Behind)
{
    // The inner block ends the Scene_Text before the functions are destroyed and the live
    // allocations counted. The first run may leave things that are set up once, so the second run
    // is compared with it and not with zero.
    const auto live_after_parse = [] {
        {
            const Scene_Text text(EVERY_KIND);
            Parse_Scene_Statements();
            EXPECT_EQ(frame.objects.size(), 2U);
        }
        Destroy_All_Functions();
        return allocation_statistics().live;
    };
    const std::size_t first = live_after_parse();
    EXPECT_EQ(live_after_parse(), first);
}

TEST(Scene_File, Cut_Off_Anywhere_Is_An_Error)
{
    const Workspace folder;
    // The union is left open, so the scene is incomplete even where a cut falls between two whole
    // declarations.
    const std::string scene = "union {" + EVERY_KIND.substr(0, EVERY_KIND.find("#switch"));
    for (std::size_t size = 1; size < scene.size(); size += 23) {
        const Outcome outcome = folder.run_scene(scene.substr(0, size));
        EXPECT_EQ(outcome.exit_code, 1) << size;
        EXPECT_THAT(outcome.messages, HasSubstr(" <----ERROR\n\nscene.hcy:")) << size;
    }
}

TEST(Scene_File, Shows_A_Dot_For_Every_1001_Tokens_And_69_In_The_First_Line)
{
    // The 71071 semicolons are counted although #if (0) skips them. They give 71 dots, 69 before
    // the line break and 2 after it, and the few other tokens fall short of another.
    const std::string scene = "#if (0)" + std::string(71 * 1001, ';') + "#end" + BALL;
    EXPECT_THAT(run_scene(scene).messages, HasSubstr("Parsing..." + std::string(69, '.') + "\n..\n"));
}

TEST(Scene_File, Piped_Serves_Loops_Macros_And_Every_Frame)
{
    const Workspace folder;
    folder.write("piped",
                 "#macro Say(N) #debug str(N, 2, 0) #end #declare I = 0; "
                 "#while (I < 2) Say(I + 5 * clock) #declare I = I + 1; #end"
                     + BALL);
    // A pipe cannot be read twice, yet the loop, the macro and the second frame all return to
    // earlier text. The clock is 0 and then 1, so Say prints 0 and 1, then 5 and 6.
    EXPECT_EQ(folder.shell("cat piped | halcyra +I- -F +W2 +H2 +KFF2 +GDsaid").exit_code, 0);
    EXPECT_EQ(folder.read("said"), " 0 1 5 6");
}

TEST(User_Files, Give_Back_What_Was_Written)
{
    const Workspace folder;
    const Outcome outcome = folder.run_scene(R"(
        #fopen F "data" write #write (F, 1 / 3, ",", <1, -2>, ",\n") #fclose F
        #fopen F "data" append #write (F, "\"%s\", <1 2 +3>, 4 5 6") #fclose F
        #declare List = array[1]
        #declare Left = 9;
        #fopen F "data" read #read (F, A, B, C) #read (F, D, E, List[0], Left, Unread)
        #system "echo '#declare Made = 100%;' | tr -d % > made.inc" #include "made"
        #fopen G "copy" write #write (G, A, B, C, D, E, List[0], Left, defined(F), defined(Unread), Made))"
                                             + BALL);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.messages;
    EXPECT_EQ(folder.read("data"), "0.333333,<1,-2> ,\n\"%s\", <1 2 +3>, 4 5 6");
    // The 4 5 6 in the data have no commas: E gets 4, the 5 goes where a comma was due, and
    // List[0] gets 6. Nothing is left for Left, which keeps 9, or for Unread. The tail is thus 4,
    // 6, 9, 0 for F, 0 for Unread and 100 for Made.
    EXPECT_EQ(folder.read("copy"), "0.333333<1,-2> %s<1,2,3> 46900100");
}

} // namespace
} // namespace halcyra
