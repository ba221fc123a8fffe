/*
 * Drives the text windows, the status line, the message browser and the abort key on a scripted
 * PC. Tests write through the window functions and then read host.shown for the current screen,
 * host.screens_at_waits for the screens before each awaited key, or host.printed for plain text.
 * Whether output goes to the screen or to plain text depends on host.text_screen. Keys have to be
 * queued before the call that reads them, because nothing can be typed while it runs.
 */
#include "core/run_state.h"
#include "core/settable_options.h"
#include "platform/dos/text_windows.h"

#include "platform/dos/display.h"
#include "platform/dos/message_browser.h"
#include "platform/host/keys.h"
#include "platform/scripted_pc.h"

namespace halcyra {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;
using Text_Windows_Test = Scripted_PC;
using Browser = Scripted_PC;

void write_numbered_lines(void (&window_out)(std::string_view), int count)
{
    for (int line = 1; line <= count; ++line)
        window_out("line " + std::to_string(line) + '\n');
}

TEST_F(Text_Windows_Test, ShareTheAreaInTheirOwnColoursUnderTheirTabs)
{
    Render_Info_Window_Out("one\ntwo\n");
    Status_Line_Out("\nold");
    Status_Line_Out("\nbusy");
    Warning_Window_Out("careful");

    // The window written last reaches from row 4 down to row 22, just above the tabs, and leaves
    // row 3 to the older one. That row shows "two", the newest line, and the status line has
    // dropped "old" for "busy".
    const Text_Screen& screen = host.shown;
    EXPECT_EQ(row_text(screen, 3), "two");
    EXPECT_EQ(row_text(screen, 4), "careful");
    EXPECT_THAT(row_text(screen, 23, 0), StartsWith("╠═\\Options/═══\\Warning/═"));
    EXPECT_EQ(row_text(screen, 24), "busy");
    // Places are column first, then row. In an attribute the high hex digit is the background and
    // the low one the text colour, so 0x6E at both {1, 4} and {78, 22} shows that the warning's
    // colour fills its whole area.
    const std::pair<Cell_Position, int> colours[] = {{{78, 3}, 0x2F}, {{1, 4}, 0x6E},   {{78, 22}, 0x6E},
                                                     {{2, 23}, 0x17}, {{14, 23}, 0x6E}, {{78, 24}, 0x5F},
                                                     {{79, 24}, 0x1F}};
    for (const auto& [place, attribute] : colours)
        EXPECT_EQ(screen.rows[place.row][place.column].attribute, attribute) << place.column << ", " << place.row;
    EXPECT_EQ(host.printed, "");
}

TEST_F(Text_Windows_Test, GoOnAtTheBottomAfterTheBannerHasFilledItsTallerArea)
{
    write_numbered_lines(Banner_Window_Out, 30);
    Debug_Window_Out("seen");
    EXPECT_EQ(row_text(host.shown, 22), "seen");
    EXPECT_EQ(row_text(host.shown, 20), "line 30");
}

TEST_F(Text_Windows_Test, BecomePlainTextWithoutAScreen)
{
    host.text_screen = false;
    Banner_Window_Out("hello\n");
    Status_Line_Out("\r50%");
    Debug_Window_Out("\x1B[2J");
    // The debug text gets a line of its own after the open status line, and its escape character
    // comes out as an arrow, so a scene's text cannot control the terminal.
    EXPECT_EQ(host.printed, "hello\n\r50%\n←[2J");

    host.printed.clear();
    Status_Line_Out("Parsing...");
    Warning_Window_Out("a line ");
    Warning_Window_Out("of its own\n");
    // Only the first piece of the warning ends the status line; the second continues where the
    // first stopped.
    EXPECT_EQ(host.printed, "Parsing...\na line of its own\n");
}

TEST_F(Text_Windows_Test, APlainStatusLineRunsIntoNothingButItsOwnPieces)
{
    host.text_screen = false;
    // Each text is written while "Parsing..." stands open. A line end is put before text from
    // another window, unless it brings its own. Among the status texts, "Reclaiming memory" gets
    // one too, while the dot and the pieces that begin with a blank continue the line.
    const struct {
        void (*out)(std::string_view);
        std::string_view text, printed;
    } cases[] = {
        {Debug_Window_Out, "debug\n", "\ndebug\n"},
        {Render_Info_Window_Out, "render", "\nrender"},
        {Statistics_Window_Out, "statistics", "\nstatistics"},
        {Banner_Window_Out, "banner", "\nbanner"},
        {Fatal_Window_Out, "fatal", "\nfatal"},
        {Warning_Window_Out, "\nbegins its own line", "\nbegins its own line"},
        {Status_Line_Out, "Reclaiming memory\n", "\nReclaiming memory\n"},
        {Status_Line_Out, "\nDone Tracing", "\nDone Tracing"},
        {Status_Line_Out, ".", "."},
        {Status_Line_Out, " at 4x4  \b\b", " at 4x4  \b\b"},
        {Status_Line_Out, "       \r", "       \r"},
    };
    for (const auto& c : cases) {
        Status_Line_Out("Parsing...");
        // Drops "Parsing..." itself, leaving just what the case adds.
        host.printed.clear();
        c.out(c.text);
        EXPECT_EQ(host.printed, c.printed) << c.text;
        // Ends whatever line the case left open, so the next one starts alike.
        Render_Info_Window_Out("\n");
    }

    // Also before the output of a program, once.
    Status_Line_Out("Parsing...");
    end_open_status_line();
    // The second call finds no open line and adds nothing. The same holds for the last call, since
    // a carriage return after a line end opens no line.
    end_open_status_line();
    Status_Line_Out("\nRendering...\n\r");
    end_open_status_line();
    EXPECT_THAT(host.printed, testing::EndsWith("Parsing...\n\nRendering...\n\r"));
}

TEST_F(Text_Windows_Test, ComeBackAfterTheDisplayWithTheFatalMessageEvenPastAShellOut)
{
    Render_Info_Window_Out("before\n");
    Display_Init(20, 20);
    Debug_Window_Out("dropped\n");
    Warning_Window_Out("covered\n");
    Fatal_Window_Out("disk full\n");
    // Run_Shell_Command passes on the scripted host's result, the number of words.
    EXPECT_EQ(Run_Shell_Command(std::vector<std::string>{"tell", "all"}), 2);
    Display_Close();
    Display_Close();

    EXPECT_EQ(host.printed, "\nHalcyra shelling out to dos.\ntell all\n");
    // The warning written under the display does not come back to the screen by itself, but it
    // stays in the history, where the browser finds it below. The debug text was not kept at all,
    // so there is not even a tab for it.
    EXPECT_THAT(screen_text(host.shown), AllOf(HasSubstr("before"), HasSubstr("disk full"), Not(HasSubstr("covered"))));
    host.keys = {LEFT_KEY};
    Message_Browser();
    EXPECT_THAT(screen_text(host.shown), AllOf(HasSubstr("covered"), Not(HasSubstr("Debug"))));
}

TEST_F(Browser, ObeysEveryKey)
{
    Banner_Window_Out("about\n");
    Warning_Window_Out("warned\n");
    write_numbered_lines(Debug_Window_Out, 60);
    const struct {
        int key;
        std::string top_line, indicator;
    } steps[] = {
        {UP_KEY, "line 40", "←→↑More↓═"},      {DOWN_KEY, "line 41", "←→↑More══"},
        {PAGE_UP_KEY, "line 21", "←→↑More↓═"}, {HOME_KEY, "line 1", "←→═More↓═"},
        {UP_KEY, "line 1", "←→═More↓═"},       {PAGE_DOWN_KEY, "line 21", "←→↑More↓═"},
        {LEFT_KEY, "warned", "←→═══════"},     {TAB_KEY, "line 21", "←→↑More↓═"},
        {RIGHT_KEY, "", "←→═══════"},          {CONTROL_B_KEY, "line 21", "←→↑More↓═"},
        {END_KEY, "line 41", "←→↑More══"},     {PAGE_DOWN_KEY, "", "←→↑More══"},
        {PAGE_DOWN_KEY, "", "←→↑More══"},      {UP_KEY, "line 60", "←→↑More══"},
    };
    for (const auto& step : steps)
        host.keys.push_back(step.key);
    // Ends the browsing, and makes the result Continue rather than Abort.
    host.keys.push_back('c');

    EXPECT_EQ(Message_Browser(), Browser_Result::Continue);
    ASSERT_EQ(host.screens_at_waits.size(), std::size(steps) + 1);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        // Screen 0 was taken before the first key, so the effect of step i is on screen i + 1.
        EXPECT_EQ(row_text(host.screens_at_waits[i + 1], 2), steps[i].top_line) << "step " << i;
        EXPECT_EQ(row_text(host.screens_at_waits[i + 1], 23, 70), steps[i].indicator) << "step " << i;
    }
    // The key hints must be gone from the tab line after leaving.
    EXPECT_EQ(row_text(host.shown, 23, 70), "═════════");
}

TEST_F(Browser, ShowsTheNewestTextOfAFullHistoryInOrder)
{
    // Lines of ten bytes: the history is short of full, full to the byte, just over, and overwritten more than once.
    for (const int length : {9998, 9999, 10000, 25555}) {
        switch_on();
        std::string text;
        for (int line = 100'000'000; std::ssize(text) < length; ++line)
            text += std::to_string(line) + '\n';
        text.resize(length);
        Debug_Window_Out(text);
        host.keys = {HOME_KEY};
        Message_Browser();

        // Up to 9999 bytes are kept whole; from 10000 on, the last 9998 remain. At 10000 the first
        // line therefore loses two digits and reads "0000000".
        const std::string kept = text.substr(length < 10000 ? 0 : length - 9998);
        // At 10000 the text ends with a line end, so the bottom row is expected to be empty.
        EXPECT_EQ(row_text(host.screens_at_waits[0], 22), text.substr(text.rfind('\n') + 1)) << length;
        EXPECT_EQ(row_text(host.screens_at_waits[1], 2), kept.substr(0, kept.find('\n'))) << length;
    }
}

TEST_F(Browser, DoesNotWaitWhenThereIsNothingToRead)
{
    // The status line alone does not count as something to read.
    Status_Line_Out("busy");
    EXPECT_EQ(Message_Browser(), Browser_Result::Abort);
    EXPECT_TRUE(host.screens_at_waits.empty());
}

TEST_F(Browser, IsOfferedAtTheEndOnlyWhereTheWindowsAreShown)
{
    struct Host_That_Tells_Of_A_Wait : Scripted_Host {
        // Ends the process with a code of its own, so a wait can be told from a normal exit with
        // 0. EXPECT_EXIT runs the statement in a child process, so the test itself survives.
        std::optional<int> wait_for_key() override { std::_Exit(3); }
    };
    // Static because the machine refers to it until the fixture's destructor installs the system
    // host, which is after the locals of this test are gone.
    static Host_That_Tells_Of_A_Wait watched;
    for (const bool text_screen : {true, false}) {
        watched.text_screen = text_screen;
        install_machine(watched);
        Platform_Init();
        settable_options().Pause_When_Done = true;
        Warning_Window_Out("to be read\n");
        EXPECT_EXIT(Platform_Exit(0), testing::ExitedWithCode(text_screen ? 3 : 0), "") << text_screen;
    }
}

TEST_F(Scripted_PC, AKeyPausesOnTheTextScreenAndAbortsOnTheDisplay)
{
    // Without Test_Abort the keys stay in the queue untouched. On the text screen the first key
    // pauses and the second decides, with C in either case continuing. 0 and 72 together are one
    // key: if 72 were taken as the answer to the pause, the third case would abort. On the display
    // a single key aborts, even c.
    const struct {
        bool test_abort, display_on;
        std::deque<int> keys;
        bool aborted;
        std::string status;
    } cases[] = {
        {false, false, {'x', 'x'}, false, ""},
        {true, false, {'x', 'C'}, false, " Program continued."},
        {true, false, {0, 72, 'c'}, false, " Program continued."},
        {true, false, {'c', 'x'}, true, " **** Paused ****  Press 'C' to continue."},
        {true, true, {'c'}, true, ""},
    };
    for (const auto& [test_abort, display_on, keys, aborted, status] : cases) {
        switch_on();
        Banner_Window_Out("about\n");
        settable_options().Test_Abort = test_abort;
        if (display_on)
            Display_Init(20, 20);
        host.keys = keys;
        Check_User_Abort();
        EXPECT_EQ(run_state.user_abort, aborted);
        EXPECT_EQ(row_text(host.shown, 24), status);
        EXPECT_EQ(host.keys.empty(), test_abort);
    }
}

TEST_F(Scripted_PC, TheHostIsTroubledByTimeAndNotByPixel)
{
    settable_options().Test_Abort = true;
    Display_Init(100, 100);
    // 10,000 steps of 0.0001 make one second on the scripted clock. Asking the host at each pixel
    // would give 10,000 polls, far above the limit of 100; the lower limits make sure that keys
    // and picture are still attended to.
    for (int pixel = 0; pixel < 10'000; ++pixel, host.clock += 1e-4) {
        Display_Plot(pixel % 100, pixel / 100, 1, 2, 3);
        Check_User_Abort();
    }
    EXPECT_THAT(host.key_polls, testing::AllOf(testing::Ge(10), testing::Le(100)));
    EXPECT_THAT(host.pictures, testing::AllOf(testing::Ge(5), testing::Le(60)));
}

} // namespace
} // namespace halcyra
