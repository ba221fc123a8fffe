// Small cases of what fuzzing has found. Under the sanitizers they also show undefined behaviour.
#include "support/program.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

struct Case {
    std::string scene;
    std::string switches = "";
};

TEST(Hostile_Input, ExtremeNumbersStillGiveAPicture)
{
    // 1e999 is past the largest double, about 1.8e308. Taken as infinity, times 0 it gives
    // not-a-number, so the camera stands nowhere.
    const std::string nowhere = "camera { location (1e999 * 0) * z } ";
    const Case cases[] = {
        {"sphere { 0, 1 }", "+X Test_Abort_Count=-2147483648"},
        {nowhere + R"(isosurface { function { "sphere", <1> } })"},
    };
    for (const auto& [scene, switches] : cases) {
        const Workspace here;
        here.write("scene.hcy", scene);
        // The limit is in seconds of processor time, so an endless loop ends as a failed case and
        // does not hang the tests.
        const Outcome outcome = here.shell("ulimit -t 20; halcyra +Iscene +W5 +H4 " + switches);
        EXPECT_EQ(outcome.exit_code, 0) << scene << ' ' << switches << '\n' << outcome.messages;
    }
}

TEST(Hostile_Input, ACountAloneTakesNoMemory)
{
    // 1e308 still fits a double but no integer type, and must be refused by name before anything
    // is sized by it.
    expect_errors({{"global_settings { number_of_waves 1e308 } sphere { 0, 1 normal { waves 1 } }", "Too many waves"}});
}

TEST(Hostile_Input, AStackWithoutRoomHidesEveryShape)
{
    const Pixel sky{0, 0, 255};
    const std::string shapes = R"(
        background { rgb z } camera { location -6 * z } light_source { <5, 5, -5>, 1 }
        sphere { -2 * x, 0.8 pigment { rgb 1 } }
        box { -0.5, 0.5 pigment { rgb 1 } }
        cylinder { <2, -0.7, 0>, <2, 0.7, 0>, 0.6 pigment { rgb 1 } })";
    // The control: a ray enters and leaves each of these convex shapes, so room for 2
    // intersections shows them all.
    const Picture seen = render("global_settings { max_intersections 2 }" + shapes);
    // On the middle row, these columns cross the sphere, the box and the cylinder in turn.
    for (const int column : {8, 16, 24})
        EXPECT_NE(seen.at(column, 16), sky) << column;
    for (const char* room : {"1", "0", "-2147483648", "-1e10"}) {
        const Picture picture = render("global_settings { max_intersections " + std::string(room) + " }" + shapes);
        EXPECT_TRUE(picture.pixels == std::vector(32 * 32, sky)) << room;
    }
}

} // namespace
} // namespace halcyra
