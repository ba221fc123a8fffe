/*
 * Checks the idata item, which hands a built-in function a grid of numbers read from a file. Most
 * tests write a small grid into a temporary folder, parse a function that names it and compare
 * values at chosen points; the others cover which functions an idata item reaches and how bad
 * parameters or an absent file are reported.
 */
#include "core/text.h"
#include "parsed_function.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

using namespace std::string_literals;

double grid_value(const std::string& builtin, const std::string& content, const char* layout, const Vector& point)
{
    // Outlives the parsed function in the return statement, so the file is there while the
    // function is parsed and evaluated.
    const Workspace folder;
    folder.write("grid", content);
    return Parsed_Function(formatted("%s idata \"%s\", <%s>", builtin.c_str(), folder.path("grid").c_str(), layout))(
        point);
}

TEST(Idata, ReadsEveryFormatAndFillsUpAShortFile)
{
    // Formats 2 to 4 are read with the low byte first: 01 02 is 0x0201 = 513. When the numbers run
    // out, the last one read fills the remaining cells, and an odd byte left over is dropped;
    // format 1 fills with -1 instead. The s suffix keeps the zero bytes, at which a plain literal
    // would end.
    const struct {
        int format;
        std::string content;
        std::array<double, 3> values;
    } cases[] = {
        {0, "1.5 -2\r\n3e1 4", {1.5, -2, 30}},
        {0, "7 oops 9", {7, 7, 7}},
        {1, "\x01\xff", {1, 255, -1}},
        {2, "\x01\x02\xfe\xff\x05", {513, -2, -2}},
        {3, "\x00\x00\x01\x00\xfd\xff\xff\xff"s, {65536, -3, -3}},
        {4, "\x00\x00\xc0\x3f\x00\x00\x00\xc0"s, {1.5, -2, -2}},
        {4, "", {0, 0, 0}},
    };
    for (const auto& [format, content, values] : cases)
        for (int cell = 0; cell < 3; ++cell)
            EXPECT_EQ(
                grid_value(R"("data_3D_1" <1>)", content, formatted("3, 1, 1, %d", format).c_str(), {1.0 * cell, 0, 0}),
                values[cell])
                << "format " << format << ", cell " << cell;
}

TEST(Idata, IsInterpolatedMirroredAndRepeated)
{
    std::string content; // i² + 10 j + 100 k, which cubic curves follow exactly away from the edges
    for (int cell = 0; cell < 4 * 5 * 6; ++cell)
        content += formatted("%d ", (cell % 4) * (cell % 4) + 10 * (cell / 4 % 5) + 100 * (cell / 20));

    // Coordinates lose their sign and then wrap at the grid size: -5.5 becomes 5.5, then 1.5 in a
    // width of 4. Wrapping also reaches the neighbours used by the cubic curve: at x = 0.5 the
    // cell before 0 is cell 3, so the squares 9, 0, 1, 4 give (-9 + 0 + 9 - 4) / 16 = -0.25.
    // Fractional sizes are cut down, 2.99999999999 to 2, which makes the third number, 4, the
    // start of the second row.
    const struct {
        const char* builtin;
        Vector point;
        double value;
        const char* layout = "4, 5, 6, 0";
    } cases[] = {
        {R"("data_3D_1" <2>)", {1.5, 2.25, 3.5}, 2 * (2.5 + 22.5 + 350)},
        {R"("data_3D_3" <2>)", {1.5, 2.25, 3.5}, 2 * (2.25 + 22.5 + 350)},
        {R"("data_3D_3" <2>)", {-5.5, -12.25, 9.5}, 2 * (2.25 + 22.5 + 350)},
        {R"("data_3D_3" <1>)", {0.5, 0, 0}, (-9 + 9 * 0 + 9 * 1 - 4) / 16.0},
        {R"("data_2D_1" <2>)", {3.5, -7, 3.5}, -7 - 2 * (4.5 + 350)},
        {R"("data_2D_3" <2>)", {1.5, -7, 3.5}, -7 - 2 * (2.25 + 350)},
        {R"("odd_sphere" <2, 3, 4>)", {0, -3, 4}, 2 * 430 + 5 * 4 - 3},
        {R"("data_3D_1" <1>)", {1e300, 1, 0}, 10},
        {R"("data_3D_1" <1>)", {NAN, 1, INFINITY}, 10},
        {R"("data_3D_1" <1>)", {0, 1, 0}, 4, "2.99999999999, 2, 1, 0"},
        {R"("data_3D_1" <1>)", {999, 999, 999}, 549, "1000, 1000, 1000, 0"},
        {R"("data_2D_3" <1>)", {}, -1000000, "4, 0, 6, 0"},
    };
    for (const auto& [builtin, point, value, layout] : cases)
        EXPECT_EQ(grid_value(builtin, content, layout, point), value) << builtin << " of " << layout;
    // With no idata at all the grid reads as -1000000.
    EXPECT_EQ(Parsed_Function(R"("odd_sphere" <1, 2, 3>)")({1, 0, 0}), -1000000 + 3 - 2);
}

TEST(Idata, ServesOnlyTheFunctionsThatFollowItInAnIsosurface)
{
    const Workspace folder;
    folder.write("grid", "5");
    const std::string idata = " idata \"" + folder.path("grid").string() + "\", <1, 1, 1, 0> ";
    const std::string function = R"( function { "data_3D_1" <1> } )";
    // The grid holds 5, so the origin is outside when idata comes first. In the other order the
    // function has no grid and its large negative value puts the origin inside.
    EXPECT_FALSE(Inside_Object({}, *object_from_text("isosurface {" + idata + function + "}")));
    EXPECT_TRUE(Inside_Object({}, *object_from_text("isosurface {" + function + idata + "}")));
    Destroy_All_Functions();
}

TEST(Idata, BadParametersGetAClearError)
{
    // Two sizes of -1 have a positive product, so a check of the product alone would miss them.
    // 65536 * 65536 is 2^32, one more than an unsigned 32-bit count can hold.
    expect_errors({
        {R"(isosurface { idata "absent", <1, 1, 1, 0> })", "Error in Init_Lib."},
        {R"(isosurface { idata "scene.hcy" })", "four parameters"},
        {R"(isosurface { idata "scene.hcy", <1, 1, 1> })", "four parameters"},
        {R"(isosurface { idata "scene.hcy", <1, 1, 1, 5> })", "format of idata"},
        {R"(isosurface { idata "scene.hcy", <-1, -1, 1, 0> })", "must not be negative"},
        {R"(isosurface { idata "scene.hcy", <65536, 65536, 1, 0> })", "too large"},
    });
}

TEST(Idata, AFileThatCannotBeOpenedIsNamedOnStandardOutput)
{
    const Outcome outcome = run_scene(R"(isosurface { idata "absent", <1, 1, 1, 0> })", "-F");
    EXPECT_EQ(outcome.exit_code, 1);
    // Compared as a whole, so nothing else may appear on standard output.
    EXPECT_EQ(outcome.output, "  cannot read absent\n");
    EXPECT_EQ(outcome.messages.find("cannot read"), std::string::npos) << outcome.messages;
}

} // namespace
} // namespace halcyra
