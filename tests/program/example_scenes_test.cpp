/*
 * Renders each scene of the source tree as three frames with the clock at rest, and compares the
 * peaks of memory that the program reports. The second and third must agree to the digit.
 */
#include "support/program.h"

#include <gmock/gmock.h>

#include <regex>

namespace halcyra {
namespace {

std::vector<std::string> peaks_reported(const std::string& messages)
{
    const std::regex peak(R"(Peak memory used: *(\d+))");
    // Submatch 1 keeps the digits alone; a default iterator ends the range.
    return {std::sregex_token_iterator(messages.begin(), messages.end(), peak, 1), {}};
}

TEST(Example_Scenes, RenderFrameAfterFrameInTheSameMemory)
{
    const std::filesystem::path folder = source_tree() / "scenes";
    int scenes = 0;
    for (const std::filesystem::path& scene : std::filesystem::directory_iterator(folder)) {
        if (scene.extension() != ".hcy")
            continue;
        ++scenes;
        // With the clock standing still, whatever a frame leaves behind raises the next one's peak.
        const Outcome outcome = Workspace().shell("halcyra '+I" + scene.string() + "' '+L" + folder.string()
                                                  + "' +W12 +H9 +KFF3 +KI0.5 +KF0.5");
        EXPECT_EQ(outcome.exit_code, 0) << scene << '\n' << outcome.messages;
        const auto peaks = peaks_reported(outcome.messages);
        // Guards the indices below. The first frame's peak is not compared.
        ASSERT_GE(peaks.size(), 3U) << scene;
        EXPECT_EQ(peaks[2], peaks[1]) << scene;
    }
    // A folder without scenes would otherwise pass.
    EXPECT_GT(scenes, 0);
}

} // namespace
} // namespace halcyra
