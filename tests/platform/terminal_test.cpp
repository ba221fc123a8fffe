// The program in a real terminal: tmux keeps the screen and types the keys.
#include "platform/polling.h"
#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const std::string SMALL_TERMINAL_NOTICE = "The text screen needs a terminal of 80 x 25; plain text follows.\n";

/// Takes far longer than any test waits.
const std::string ENDLESS_RENDER = "halcyra +Iscene.hcy +W30000 +H30000 -F";

// Gives each test its own folder with a scene, and a tmux server whose socket lies in that folder.
// A test starts a command, waits for text with shows, presses keys, and ends with
// expect_sane_exit, which relies on the files that the script from start leaves behind.
class Terminal : public testing::Test {
protected:
    Terminal() { folder.write("scene.hcy", "sphere { 3 * z, 1 }"); }
    ~Terminal() override { tmux("kill-server"); }

    Outcome tmux(const std::string& command) const
    {
        // The empty configuration keeps a user's own tmux settings out, -u asks for UTF-8, which
        // the frame characters need, and the private socket keeps other sessions untouched.
        return folder.shell(tmux_program + " -u -f /dev/null -S socket " + command);
    }

    /// Runs a command in a new terminal, and notes its exit code and the terminal's mode before and after. Where no
    /// terminal can be made, says so at once in tmux's own words, rather than leaving the test to wait for the screen.
    [[nodiscard]] testing::AssertionResult start(const std::string& command, int rows = 25, int columns = 80) const
    {
        // The trap lets the shell outlive Ctrl-C and still note the exit code; a trapped signal,
        // unlike an ignored one, is back at its default in the program it starts. The mode is
        // written before the code, so a complete code file means that "after" is complete too. The
        // sleep keeps the terminal open for reading the screen.
        folder.write("run.sh",
                     "trap : INT; stty -g >before\n" + command
                         + "\ncode=$?; stty -g >after; echo $code >code; exec sleep 600\n");
        const Outcome started =
            tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " 'exec sh run.sh'");
        if (started.exit_code == 0)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "tmux cannot start a terminal, exit code " << started.exit_code << ":\n"
                                           << started.messages;
    }

    // Takes tmux key names separated by blanks: "Up F5 1" is three keys.
    void press(const std::string& keys) const { tmux("send-keys " + keys); }
    std::string screen(const std::string& flags = "") const { return tmux("capture-pane -p " + flags).output; }

    testing::AssertionResult shows(const std::string& text) const
    {
        if (eventually([&] { return screen().find(text) != std::string::npos; }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no \"" << text << "\" in\n" << screen();
    }

    void expect_sane_exit(int code) const
    {
        // Waits for the line end and not just for the file, which exists empty for a moment before
        // echo fills it. A failure here leaves this function only; the calling test goes on.
        ASSERT_TRUE(eventually([&] { return folder.read("code").ends_with('\n'); })) << screen();
        EXPECT_EQ(folder.read("code"), std::to_string(code) + '\n');
        EXPECT_EQ(folder.read("after"), folder.read("before"));
    }

    // Destroyed after the destructor's body has run, so the socket is still there for kill-server.
    Workspace folder;
    // Replaced by a test that needs a tmux that fails.
    std::string tmux_program = "tmux";
};

TEST_F(Terminal, KeepsTheLastScreenAndWhatWasPrintedBeforeAndBetween)
{
    ASSERT_TRUE(
        start("echo earlier; halcyra +Iscene.hcy +W8 +H8 -F 'Pre_Frame_Command=expr 1000 + 234' && echo prompt"));
    expect_sane_exit(0);
    // The frame's right edge directly before the prompt shows that the shell goes on in the line
    // below the kept screen.
    ASSERT_TRUE(shows("║\nprompt\n"));
    EXPECT_THAT(screen(), AllOf(HasSubstr("╠═\\About/═══"), HasSubstr("\\Statistics/")));
    EXPECT_THAT(screen("-e"), testing::ContainsRegex("\x1B\\[(46|48;5;37)m")) << "the statistics are on cyan";
    // "-S -" starts the capture at the beginning of the scrollback, where text from before the
    // screen and between its appearances ends up.
    EXPECT_THAT(screen("-S -"), Not(HasSubstr(SMALL_TERMINAL_NOTICE)));
    EXPECT_THAT(screen("-S -"), AllOf(HasSubstr("earlier\n"), HasSubstr("\n1234\n")));
}

TEST_F(Terminal, PagesThroughTheHelp)
{
    ASSERT_TRUE(start("halcyra"));
    ASSERT_TRUE(shows("Press 'q' to quit."));
    press("Up F5 1");
    ASSERT_TRUE(shows("I<name> = input file name"));
    press("q");
    expect_sane_exit(0);
}

TEST_F(Terminal, LeavesTheHelpAtTheEndOfInput)
{
    ASSERT_TRUE(start("halcyra"));
    // The end of input leaves the help with code 0, just as q does.
    press("C-d");
    expect_sane_exit(0);
}

TEST_F(Terminal, PausesContinuesAndAbortsWhileTheSceneComesFromAPipe)
{
    // The screen is painted while the program waits for the pipe, which must not break the read.
    ASSERT_TRUE(start("{ until test -e go; do sleep 0.05; done; cat scene.hcy; } | " + ENDLESS_RENDER + " +I- +X"));
    // The loop before cat holds the scene back until the file "go" exists, so the program is sure
    // to be waiting on the pipe at this point. Standard input is that pipe, so the keys below must
    // reach the program from the terminal.
    ASSERT_TRUE(shows("Parsing"));
    folder.write("go", "");
    ASSERT_TRUE(shows("Scene contains"));
    press("Space");
    ASSERT_TRUE(shows("**** Paused ****"));
    press("c");
    ASSERT_TRUE(shows("Program continued."));
    // The first key pauses and the second, not being the c that continues, aborts with code 2.
    press("Up Escape");
    expect_sane_exit(2);
}

TEST_F(Terminal, AnAbortKeepsTheRadiositySamplesWhole)
{
    folder.write("scene.hcy",
                 "global_settings { radiosity { count 5 distance_maximum 0.001 } }"
                 "sphere { 0, 5 pigment { rgb 1 } }");
    ASSERT_TRUE(start(ENDLESS_RENDER + " +QR +X"));
    // The abort must come after samples have reached the file, or the check of its last line would
    // prove nothing.
    ASSERT_TRUE(eventually([&] { return folder.read("scene.rca").starts_with("C1"); })) << screen();
    press("Space x");
    expect_sane_exit(2);
    // A record cut off by the abort would lack its line end.
    EXPECT_TRUE(folder.read("scene.rca").ends_with('\n'));
}

TEST_F(Terminal, BrowsesWithTheKeysThatATerminalSends)
{
    // Counts from 10 to 69, so all 60 numbers have two digits and none is the beginning of
    // another.
    folder.write("scene.hcy", R"(#declare I = 10; #while (I < 70) #debug concat("line ", str(I, 0, 0), "\n")
                                 #declare I = I + 1; #end sphere { 3 * z, 1 })");
    ASSERT_TRUE(start("halcyra +Iscene.hcy +W8 +H8 -F +P"));
    ASSERT_TRUE(shows("←→"));
    const std::pair<std::string, int> steps[] = {{"Left", 50},        {"Up", 49},   {"PPage", 29},
                                                 {"Home", 10},        {"Down", 11}, {"Right C-b NPage", 31},
                                                 {"Left Tab End", 50}};
    for (const auto& [keys, top_line] : steps) {
        press(keys);
        const std::string wanted = "║line " + std::to_string(top_line);
        ASSERT_TRUE(eventually([&] {
            const std::string seen = screen();
            // The wanted line must also be the first numbered line on the screen; finding it
            // further down is not enough.
            return seen.find(wanted) != std::string::npos && seen.find(wanted) == seen.find("║line ");
        })) << keys
            << '\n'
            << screen();
    }
    press("Enter");
    expect_sane_exit(0);
}

TEST_F(Terminal, IsLeftSaneByAnInterrupt)
{
    ASSERT_TRUE(start(ENDLESS_RENDER));
    ASSERT_TRUE(shows("Scene contains"));
    press("C-c");
    // 130 is 128 + 2, the shell's code for a program ended by SIGINT.
    expect_sane_exit(130);
    EXPECT_THAT(screen(), HasSubstr("\\Options/"));
}

TEST_F(Terminal, IsLentToAChildInItsOwnMode)
{
    folder.write("mode.sh", "stty -g >during");
    ASSERT_TRUE(start("halcyra +Iscene.hcy +W8 +H8 -F +X 'Post_Frame_Command=sh mode.sh'"));
    expect_sane_exit(0);
    // The child must see the mode that the shell had, not the one the renderer uses for reading
    // its keys.
    EXPECT_EQ(folder.read("during"), folder.read("before"));
}

TEST_F(Terminal, TooSmallForTheScreenGetsPlainTextAndStillHasKeys)
{
    // One row short of the 25 that the text screen needs.
    ASSERT_TRUE(start("halcyra", 24));
    ASSERT_TRUE(shows("Press 'q' to quit."));
    press("1");
    // The text starts right after a line end, which it could not do inside a frame.
    ASSERT_TRUE(shows("\n  I<name> = input file name"));
    // With -e the capture keeps colour codes, so the absence of an escape character means plain
    // text.
    EXPECT_THAT(screen("-e"), AllOf(Not(HasSubstr("║")), Not(HasSubstr("\x1B"))));
    EXPECT_THAT(screen("-S -"), StartsWith(SMALL_TERMINAL_NOTICE + "Halcyra Ray Tracer"));
    press("Q");
    expect_sane_exit(0);
}

TEST_F(Terminal, TooNarrowSaysSoOnceBeforeThePlainText)
{
    ASSERT_TRUE(start("halcyra +Iscene.hcy +W8 +H8 -F", 20, 70));
    expect_sane_exit(0);
    // -J joins lines that the terminal wrapped at 70 columns, so that the searches see them whole.
    const std::string seen = screen("-S - -J");
    EXPECT_THAT(seen, AllOf(StartsWith(SMALL_TERMINAL_NOTICE), HasSubstr("\nParsing"), Not(HasSubstr("║"))));
    EXPECT_EQ(seen.find("80 x 25"), seen.rfind("80 x 25")) << seen;
}

TEST_F(Terminal, KeepsAPictureOutOfTheTerminalBeforeReadingTheScene)
{
    // The three runs differ in where standard output leads: a picture bound for the terminal is
    // refused with code 1 before parsing, one bound for a pipe is written, and with -F there is no
    // picture to refuse. The exit code checked below is that of the last run.
    ASSERT_TRUE(start("halcyra +Iscene.hcy +W8 +H8 +FN +O- 2>refused; echo $? >refused-code\n"
                      "halcyra +Iscene.hcy +W8 +H8 +FP +O- | cat >piped.ppm\n"
                      "halcyra +Iscene.hcy +W8 +H8 -F +O- 2>unwritten"));
    expect_sane_exit(0);
    EXPECT_EQ(folder.read("refused-code"), "1\n");
    EXPECT_THAT(
        folder.read("refused"),
        AllOf(HasSubstr("Standard output is a terminal"), HasSubstr("'> scene.png'"), Not(HasSubstr("Parsing"))));
    EXPECT_THAT(folder.read("piped.ppm"), StartsWith("P6\n8 8\n255\n")) << "standard error is still the terminal";
    EXPECT_THAT(folder.read("unwritten"), AllOf(HasSubstr("Done Tracing"), Not(HasSubstr("Standard output"))));
}

TEST_F(Terminal, FailsAtOnceWhereNoTerminalCanBeMade)
{
    // So tmux fails in a container without /dev/pts.
    folder.write("tmux", "echo 'create window failed: fork failed: No such device' >&2; exit 1");
    // Makes the shell run the script from the folder in place of the real tmux. The destructor's
    // kill-server goes to it as well, which does no harm as no server was started.
    tmux_program = "sh tmux";
    const testing::AssertionResult started = start("halcyra");
    EXPECT_FALSE(started);
    EXPECT_THAT(started.message(), HasSubstr("create window failed: fork failed: No such device"));
}

} // namespace
} // namespace halcyra
