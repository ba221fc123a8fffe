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
    const std::string nowhere = "camera { location (1e999 * 0) * z } ";
    const Case cases[] = {
        {"sphere { 0, 1 }", "+X Test_Abort_Count=-2147483648"},
        {nowhere + R"(isosurface { function { "sphere", <1> } })"},
    };
    for (const auto& [scene, switches] : cases) {
        const Workspace here;
        here.write("scene.hcy", scene);
        const Outcome outcome = here.shell("ulimit -t 20; halcyra +Iscene +W5 +H4 " + switches);
        EXPECT_EQ(outcome.exit_code, 0) << scene << ' ' << switches << '\n' << outcome.messages;
    }
}

TEST(Hostile_Input, ACountAloneTakesNoMemory)
{
    expect_errors({{"global_settings { number_of_waves 1e308 } sphere { 0, 1 normal { waves 1 } }", "Too many waves"}});
}

} // namespace
} // namespace halcyra
