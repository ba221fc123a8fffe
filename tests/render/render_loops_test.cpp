#include "probe.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <numeric>

namespace halcyra {
namespace {

/// One unit to a pixel of a 32 by 32 picture: the ray of pixel (x, y) runs through <x, -y, 0>.
const std::string FLAT = "camera { orthographic location <16, -15, -100> right 32 * x up 32 * y }"
                         "#default { pigment { rgb 1 } finish { ambient 1 } }";

const std::string STILL_LIFE = "camera { location <0, 2, -5> look_at 0 } light_source { <5, 9, -5>, rgb 1 }"
                               "background { rgb <0.2, 0.3, 0.5> } plane { y, -1 pigment { checker rgb 1, rgb 0.2 } }"
                               "sphere { -x, 1 pigment { red 1 } finish { reflection 0.3 phong 1 } }"
                               "sphere { x, 0.8 pigment { rgbf <0.8, 1, 0.8, 0.9> } interior { ior 1.5 } }";

long samples_traced(const std::string& scene, const std::string& switches)
{
    return reported_count(scene, switches, "Samples:");
}

TEST(Antialiasing, AnEdgePixelGetsTheShareOfItsSamplesThatAreCovered)
{
    const std::string scene = FLAT + "box { <-9, 9, 0>, <10.2, -99, 1> }";
    const std::pair<const char*, double> cases[] = {
        {"+AM1 +R1", 1},         {"+AM1 +R2", 3.0 / 5}, {"+AM1 +R3", 6.0 / 9},
        {"+AM1 +R4", 13.0 / 17}, {"+AM2 +R1", 0.75},    {"+AM2 +R3", 11.0 / 16},
    };
    for (const auto& [method, share] : cases) {
        const Picture picture = render(scene, std::string("+A0.3 -J ") + method);
        for (const int y : {0, 20, 31}) {
            EXPECT_EQ(picture.at(9, y)[0], 255) << method;
            EXPECT_NEAR(picture.at(10, y)[0], 255 * share, 1) << method;
            EXPECT_EQ(picture.at(11, y)[0], 0) << method;
        }
    }
}

TEST(Antialiasing, EveryPixelOfAStripedPictureIsSupersampledUpToTheEdges)
{
    // Stripes two pixels apart, each covering from 0.3 before to 0.7 after the centre of an even pixel: of the samples
    // at -1/3, 0 and 1/3 of a pixel, an even pixel has two covered and an odd one one; of those at -1/2, 0 and 1/2,
    // an even pixel sees three quarters covered and an odd one a quarter. Each pixel differs from the pixels beside
    // it, and the first and last of a row or a column have a neighbour on one side only.
    const auto stripes = [](const std::string& corner, const std::string& other_corner) {
        return FLAT + "#declare I = 0; #while (I < 16) box { " + corner + ", " + other_corner
            + " translate 2 * I * <1, -1, 0> } #declare I = I + 1; #end";
    };
    const struct {
        const char* name;
        std::string scene;
        bool across_columns;
    } scenes[] = {
        {"columns", stripes("<-0.3, 99, 0>", "<0.7, -99, 1>"), true},
        {"rows", stripes("<-99, 0.3, 0>", "<99, -0.7, 1>"), false},
    };
    const std::pair<const char*, std::array<double, 2>> methods[] = {
        {"+AM1 +R3", {2.0 / 3, 1.0 / 3}},
        {"+AM2 +R1", {0.75, 0.25}},
    };
    for (const auto& [name, scene, across_columns] : scenes)
        for (const auto& [method, shares] : methods) {
            const Picture picture = render(scene, std::string("+A0.3 -J ") + method);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_NEAR(picture.at(x, y)[0], 255 * shares[(across_columns ? x : y) % 2], 1)
                        << name << " " << method << " at " << x << ", " << y;
        }
}

TEST(Antialiasing, NoSampleIsTracedTwice)
{
    const std::string speck = FLAT + "sphere { <10, -10, 0>, 0.1 }";
    EXPECT_EQ(samples_traced(speck, "-A"), 32 * 32);
    EXPECT_EQ(samples_traced(speck, "+A0.3 +AM1 +R3"), 32 * 33 + 5 * 8);
    EXPECT_EQ(samples_traced(speck, "+A0.3 +AM2 +R3 -J"), 33 * 33);
    EXPECT_EQ(samples_traced(speck, "+A0.0 +AM2 +R2"), 129 * 129);
}

TEST(Antialiasing, JitterIsRepeatableAndStaysNearThePixel)
{
    for (const std::string method : {"+A0.1 +AM1", "+A0.1 +AM2"}) {
        const Picture jittered = render(STILL_LIFE, method), regular = render(STILL_LIFE, method + " -J");
        EXPECT_EQ(jittered, render(STILL_LIFE, method));
        EXPECT_GT(differing_share(jittered, regular), 0.05);
        EXPECT_LT(differing_share(jittered, regular, 64), 0.01);
    }
}

TEST(RenderLoops, AWindowHoldsThePixelsOfTheWholePictureAndBlackBesideThem)
{
    for (const std::string method : {"-A", "+A0.1 +AM2 -J"}) {
        const Picture whole = render(STILL_LIFE, method);
        const Picture window = render(STILL_LIFE, method + " +SR9 +ER20 +SC5 +EC24");
        ASSERT_EQ(std::ssize(window.pixels), 12 * 32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(window.at(x, y), x >= 4 && x < 24 ? whole.at(x, y + 8) : Pixel{}) << method;
    }
    const Picture window = render(STILL_LIFE, "+A0.1 +AM1 +SC5");
    for (int y = 0; y < 32; ++y)
        EXPECT_EQ(window.at(3, y), Pixel{});
}

TEST(RenderLoops, AnAntialiasedWindowsLastRowIsComparedWithNoRowBelow)
{
    // Rows 11 on are white; of the samples of row 10, those a third of a pixel below its centre are white too.
    const std::string edge = FLAT + "box { <-1, -99, 0>, <33, -10.2, 1> }";
    const std::string method = "+A0.3 +AM1 +R3 -J ";
    const Picture whole = render(edge, method);
    ASSERT_NEAR(whole.at(5, 10)[0], 255 / 3, 1);
    const Picture window = render(edge, method + "+SR5 +ER11");
    ASSERT_EQ(std::ssize(window.pixels), 7 * 32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(window.at(x, y), whole.at(x, y + 4)) << x << ", " << y;
    for (int x = 0; x < 32; ++x)
        EXPECT_EQ(window.at(x, 6), Pixel{}) << x;

    // Rows 3 to 10 are traced, and 8 more samples for the speck on row 10 and for each of its neighbours on the left,
    // on the right and above: none for the one below.
    const std::string speck = FLAT + "sphere { <10, -10, 0>, 0.1 }";
    EXPECT_EQ(reported_count(speck, method + "+SR5 +ER11", "Pixels:"), 8 * 32);
    EXPECT_EQ(samples_traced(speck, method + "+SR5 +ER11"), 8 * 32 + 4 * 8);
}

TEST(RenderLoops, AFieldRepeatsEachOfItsRows)
{
    const Picture whole = render(STILL_LIFE);
    const Picture even = render(STILL_LIFE, "Field_Render=on"),
                  odd = render(STILL_LIFE, "Field_Render=on Odd_Field=on");
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            ASSERT_EQ(even.at(x, y), whole.at(x, y - y % 2));
            ASSERT_EQ(odd.at(x, y), y == 0 ? Pixel{} : whole.at(x, y - 1 + y % 2));
        }
}

TEST(RenderLoops, AContinuedTraceAddsJustTheMissingRows)
{
    const Workspace workspace;
    workspace.run_scene(STILL_LIFE, "+Opart.ppm +ER10");
    const std::string ten_rows = workspace.read("part.ppm");
    workspace.run_scene(STILL_LIFE, "+Opart.ppm +C +ER5");
    EXPECT_EQ(workspace.read("part.ppm"), ten_rows);

    EXPECT_THAT(workspace.run_scene(STILL_LIFE, "+Opart.ppm +C +V").messages, testing::HasSubstr("line   22 of   22"));
    EXPECT_EQ(decode_ppm(workspace.read("part.ppm")), render(STILL_LIFE));
}

TEST(RenderLoops, AnAntialiasedTraceContinuedEndsInThePixelsOfOneLeftAlone)
{
    // Method 1 compares each row with the one above as that was traced, supersampled where its own comparisons had
    // it so, and supersamples the row above where they differ. Here bands end between the sub-samples of a pixel, so
    // that a pixel's colour hangs on whether it was supersampled.
    const std::string bands = FLAT + "box { <-1, -10.8, 0>, <33, -3.2, 1> } box { <-1, -12.36, 0>, <33, -12.3, 1> }";
    const std::string method = "+A0.1 +AM1 -J +W32 +H32 ";
    const Workspace workspace;
    // A PNG file is compared as pixels, since a continued one is compressed afresh.
    const auto picture = [&](const char* format, const std::string& name) {
        return *format == 'N' ? workspace.shell("convert png:" + name + " ppm:-").output : workspace.read(name);
    };
    const auto pixels = [&](const char* format, const std::string& name) {
        const std::string type = *format == 'N' ? "png:" : "tga:";
        return decode_ppm(workspace.shell("convert " + type + name + " -depth 8 ppm:-").output);
    };
    for (const auto& [name, scene] : {std::pair{"bands", bands}, std::pair{"still life", STILL_LIFE}}) {
        workspace.write("scene.hcy", scene);
        for (const char* format : {"T", "C", "N", "N16", "P"}) {
            const std::string switches = method + "+F" + format;
            ASSERT_EQ(workspace.shell("halcyra +Iscene.hcy +Owhole.pic " + switches).exit_code, 0);
            const std::string whole = picture(format, "whole.pic");
            for (const int rows : {3, 4, 12, 13}) {
                SCOPED_TRACE(testing::Message() << name << ", " << format << ", " << rows << " rows");
                // Stopped at an End_Row, whose row was compared with none below: the file keeps it so, and the
                // rows after it are those of the whole picture.
                workspace.shell("halcyra +Iscene.hcy +Opart.pic +ER" + std::to_string(rows) + ' ' + switches);
                const std::string stopped = workspace.read("part.pic");
                EXPECT_EQ(workspace.shell("halcyra +Iscene.hcy +Opart.pic +C " + switches).exit_code, 0);
                if (*format == 'T' || *format == 'P') {
                    EXPECT_EQ(workspace.read("part.pic"), stopped + whole.substr(stopped.size()));
                } else {
                    const Picture continued = pixels(format, "part.pic"), unbroken = pixels(format, "whole.pic");
                    ASSERT_EQ(continued.pixels.size(), unbroken.pixels.size());
                    for (int y = 0; y < 32; ++y)
                        for (int x = 0; x < 32 && y != rows - 1; ++x)
                            ASSERT_EQ(continued.at(x, y), unbroken.at(x, y)) << x << ", " << y;
                }
                // Killed while it traced a row: the file holds the rows above it, as the whole file begins.
                if (*format == 'T' || *format == 'P') {
                    const std::size_t header = whole.size() - 32 * 32 * 3;
                    workspace.write("killed.pic", whole.substr(0, header + rows * 32 * 3));
                    workspace.shell("halcyra +Iscene.hcy +Okilled.pic +C " + switches);
                    EXPECT_EQ(workspace.read("killed.pic"), whole);
                }
            }
        }
    }
    // Far off, the checkers supersample nearly every pixel, and a pixel's comparisons with the rows around it decide
    // between those that the file shows supersampled. Grey pixels keep 16 bits in the three bytes of a pixel.
    for (const std::string grey : {"", "global_settings { hf_gray_16 }"}) {
        workspace.write("scene.hcy", grey + STILL_LIFE);
        const std::string switches = "+A0.3 +AM1 -J +W320 +H240 +FP";
        workspace.shell("halcyra +Iscene.hcy +Owhole.ppm " + switches);
        const std::string whole = workspace.read("whole.ppm");
        for (const int rows : {29, 30, 34}) {
            workspace.write("killed.ppm", whole.substr(0, whole.size() - (240 - rows) * 320 * 3));
            workspace.shell("halcyra +Iscene.hcy +Okilled.ppm +C " + switches);
            EXPECT_EQ(workspace.read("killed.ppm"), whole) << grey << ", " << rows << " rows";
        }
    }
}

TEST(RenderLoops, TheRowsTracedUnseenAroundAnAntialiasedWindowHaveNoStatusLines)
{
    // Of the rows that no one sees, only the one just above the window counts among its status lines, as line 0: not
    // the row below a window that ends above the bottom, nor those that a continued trace traces again.
    const auto line_numbers = [](const std::string& messages) {
        std::vector<int> numbers;
        const std::string mark = "Rendering line";
        for (auto at = messages.find(mark); at != std::string::npos; at = messages.find(mark, at + 1))
            numbers.push_back(std::stoi(messages.substr(at + mark.size())));
        return numbers;
    };
    const auto counting_to = [](int last) {
        std::vector<int> numbers(last + 1);
        std::iota(numbers.begin(), numbers.end(), 0);
        return numbers;
    };
    const Workspace workspace;
    const std::string switches = "+Opart.tga +FT +A0.3 +AM1 -J +W32 +H32 +V ";
    EXPECT_EQ(line_numbers(workspace.run_scene(STILL_LIFE, switches + "+ER12").messages), counting_to(12));
    EXPECT_EQ(line_numbers(workspace.run_scene(STILL_LIFE, switches + "+C").messages), counting_to(20));
}

TEST(RenderLoops, ATraceContinuedInAWindowLeavesBlackBesideIt)
{
    const Workspace workspace;
    workspace.run_scene(STILL_LIFE, "+Opart.ppm +ER10");
    workspace.run_scene(STILL_LIFE, "+Opart.ppm +C +SC9");
    const Picture picture = decode_ppm(workspace.read("part.ppm"));
    for (int y = 10; y < 32; ++y)
        EXPECT_EQ(picture.at(3, y), Pixel{}) << y;
}

TEST(RenderLoops, TheAcceleratorsLeaveThePictureAlone)
{
    const Picture plain = render(STILL_LIFE, "+A0.2 -MB");
    for (const std::string road : {"-UV -UL", "+UV +UL"})
        EXPECT_EQ(render(STILL_LIFE, "+A0.2 +MB1 " + road), plain) << road;
}

TEST(Preview, TheMosaicTracesEachPixelOnceAndLeavesThePictureAlone)
{
    EXPECT_EQ(samples_traced(STILL_LIFE, "+D +SP8 +EP2"), 32 * 32 + 16 * 16);
    EXPECT_EQ(samples_traced(STILL_LIFE, "+D +SP8 +EP4"), 32 * 32 + 8 * 8);
    EXPECT_EQ(render(STILL_LIFE, "+D +SP16 +EP2"), render(STILL_LIFE));
}

TEST(Preview, ThePretraceChoosesItsBlockSizes)
{
    EXPECT_EQ(samples_traced(STILL_LIFE, "+QR"), 32 * 32 + 4 * 4);
    EXPECT_EQ(samples_traced(STILL_LIFE, "+QR +SP16 +EP2"), 32 * 32 + 8 * 8);
    EXPECT_EQ(samples_traced(STILL_LIFE, "+QR +SP16 +EP2 +D"), 32 * 32 + 2 * 2 + 4 * 4 + 8 * 8);
}

TEST(FocalBlur, SpendsRaysOnlyWhereTheyDisagreeAndBlursOnlyWhatIsOutOfFocus)
{
    const auto edge = [](const std::string& focus) {
        return "camera { aperture 3 blur_samples 37 variance 1e-5 focal_point " + focus + " * z }"
            + "box { <-99, -99, 10>, <0, 99, 10.01> pigment { rgb 1 } finish { ambient 1 } }";
    };
    const auto grey_pixels = [](const Picture& picture) {
        return std::ranges::count_if(picture.pixels, [](const Pixel& pixel) { return pixel[0] > 0 && pixel[0] < 255; });
    };
    EXPECT_NEAR(grey_pixels(render(edge("10"))), 32, 3);
    EXPECT_GT(grey_pixels(render(edge("4"))), 3 * 32);
    EXPECT_NEAR(samples_traced(edge("10"), ""), 31 * 32 * 7 + 32 * 37, 3 * 30);
}

} // namespace
} // namespace halcyra
