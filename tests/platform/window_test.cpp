// The program with a real window, on an X server of its own.
#include "platform/polling.h"
#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

// Each test has its own folder and X server. The shell calls share nothing but files there:
// `display` holds the display number, `server` and `program` the process ids, `log` the output and
// `code` the exit code.
class Window : public testing::Test {
protected:
    void SetUp() override
    {
        folder.write("scene.hcy",
                     "background { rgb <0.2, 0.4, 0.6> } light_source { <5, 5, -5> rgb 1 }"
                     "sphere { 3 * z, 1 pigment { rgb <1, 0.5, 0> } }");
        // -displayfd lets the server pick a free display and write its number, with a newline,
        // once it takes connections. With -noreset it stays as it is when its last client leaves,
        // as each xwd does.
        folder.shell("Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 3>display >server.log 2>&1 & echo $! >server");
        ASSERT_TRUE(eventually([&] { return folder.read("display").ends_with('\n'); })) << folder.read("server.log");
    }

    // An empty or absent `code` means that the program still runs, as after a failed assertion.
    void TearDown() override { folder.shell("test -s code || kill $(cat program); kill $(cat server)"); }

    Outcome on_display(const std::string& command) const
    {
        return folder.shell("export DISPLAY=:$(cat display); " + command);
    }

    void start(const std::string& switches) const
    {
        // The braces run in the background as one group, so the call returns at once while `wait`
        // collects the exit code.
        on_display("{ halcyra +Iscene.hcy " + switches + " & echo $! >program; wait $!; echo $? >code; } >log 2>&1 &");
    }

    /// A part of the window; empty while there is no window.
    Picture screenshot(const std::string& geometry) const
    {
        const Outcome shot =
            on_display("xwd -silent -name Halcyra | convert xwd:- -crop " + geometry + " -strip -depth 8 ppm:-");
        return shot.exit_code == 0 ? decode_ppm(shot.output) : Picture();
    }

    std::string exit_code_after_a_key() const
    {
        on_display("xdotool mousemove 400 300 search --name Halcyra windowfocus --sync key space");
        // The newline shows that the code has been written whole.
        eventually([&] { return folder.read("code").ends_with('\n'); });
        return folder.read("code");
    }

    Workspace folder;
};

TEST_F(Window, ShowsTheColoursOfTheFileUntilAKeyIsPressed)
{
    const Picture file = folder.render(folder.read("scene.hcy"), "+W330 +H100");
    start("+W330 +H100 -F +D0T +P");
    // 155 is (640 - 330) / 2 and 190 is (480 - 100) / 2: the picture is centred on a screen of 640
    // x 480.
    ASSERT_TRUE(eventually([&] { return screenshot("330x100+155+190") == file; })) << folder.read("log");
    EXPECT_FALSE(folder.has("code"));
    EXPECT_EQ(exit_code_after_a_key(), "0\n");
}

TEST_F(Window, ShowsThePictureAsItGrowsAndTakesTheKeyThatAborts)
{
    // A pixel takes milliseconds, and the picture many minutes.
    folder.write("scene.hcy",
                 "light_source { 0 rgb 1 area_light x, y, 100, 100 }"
                 "sphere { 0, 5 pigment { rgb <1, 0.5, 0> } }");
    start("+W640 +H480 -F +DIT +X");
    Picture first;
    ASSERT_TRUE(eventually([&] {
        first = screenshot("640x480+0+0");
        // The test for emptiness comes first, since a picture without pixels has none to look up.
        return !first.pixels.empty() && first.at(320, 479) == Pixel{255, 255, 255};
    })) << folder.read("log");
    EXPECT_TRUE(eventually([&] { return screenshot("640x480+0+0") != first; }));
    EXPECT_EQ(exit_code_after_a_key(), "2\n");
}

} // namespace
} // namespace halcyra
