// The tests of a folder share one process. After each test, this puts back the state that a fresh process has, and
// fails the test that left some of it behind: only so can a test pass alone, after any other and in any order.
#include "core/counters.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/option_keys.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "driver/render_frame.h"
#include "render/frame.h"
#include "textures/noise.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <string>
#include <vector>

namespace halcyra {
namespace {

std::size_t open_file_count()
{
    const auto descriptors = std::filesystem::directory_iterator("/proc/self/fd");
    // Less the one that the iterator itself holds open.
    return static_cast<std::size_t>(std::distance(begin(descriptors), end(descriptors))) - 1;
}

/// What the frame holds that a fresh one does not.
std::vector<std::string> frame_leftovers()
{
    const Frame fresh;
    std::vector<std::string> held;
    const auto note = [&](bool kept, const char* what) {
        if (kept)
            held.emplace_back(what);
    };
    note(!frame.objects.empty(), "objects");
    note(!frame.light_sources.empty(), "light sources");
    note(static_cast<bool>(frame.camera), "a camera");
    note(frame.has_atmosphere(), "an atmosphere");
    note(static_cast<bool>(frame.sky_sphere), "a sky sphere");
    note(!(frame.settings == Scene_Settings{}), "scene settings");
    note(frame.atmosphere_ior != fresh.atmosphere_ior || frame.antialias_threshold != fresh.antialias_threshold
             || !(frame.background == fresh.background),
         "scene colours");
    return held;
}

class Fresh_State : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        live_bytes = allocation_statistics().live;
        open_files = open_file_count();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        for (const std::string& kept : frame_leftovers())
            ADD_FAILURE() << "The test left " << kept << " in the frame.";
        EXPECT_EQ(options_as_ini_text(), fresh_options_text) << "The test left options changed.";
        EXPECT_TRUE(run_state == fresh_run_state) << "The test left the run state changed.";
        EXPECT_EQ(Run_Stage, Stage::Startup) << "The test left the program in a later stage.";
        EXPECT_EQ(open_file_count(), open_files) << "The test left files open.";

        // What a frame keeps for the next ray (free lists, queues, caches) and what it counts are the frame's own;
        // the end of a frame frees them, and so does the end of a test.
        tear_down_frame();
        frame.settings = Scene_Settings{};
        clear_frame_statistics();
        settable_options() = fresh_options;
        run_state = fresh_run_state;
        Run_Stage = Stage::Startup;
        EXPECT_EQ(allocation_statistics().live, live_bytes) << "The test left tracked memory that no frame frees.";
    }

private:
    const Options fresh_options = options;
    const std::string fresh_options_text = options_as_ini_text();
    const Run_State fresh_run_state = run_state;
    std::size_t live_bytes = 0;
    std::size_t open_files = 0;
};

} // namespace
} // namespace halcyra

int main(int argument_count, char** arguments)
{
    testing::InitGoogleMock(&argument_count, arguments);
    // As the program does before its first frame.
    halcyra::Initialize_Noise();
    testing::UnitTest::GetInstance()->listeners().Append(new halcyra::Fresh_State);
    return RUN_ALL_TESTS();
}
