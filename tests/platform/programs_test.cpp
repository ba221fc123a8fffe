/*
 * Runs real child programs, among them the built renderer, and judges each by its exit code, its
 * messages and the picture it writes. One test calls run_program directly, while the others start
 * the renderer through run_scene or through a Workspace folder and inspect the Outcome. Pictures
 * go through decode_ppm, so an option's effect is read from width or pixels rather than from text.
 */
#include "platform/host/programs.h"

#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

using testing::HasSubstr;
using testing::Not;

TEST(Programs, GetTheirWordsUntouchedAndReportHowTheyEnded)
{
    // The first row exits with 0 only if the blank, the semicolon and the dollar sign arrive
    // inside one word. The third expects backslashes in a program's path to work like slashes, and
    // a death by signal 9 to come back as 128 + 9 = 137. An empty list gives the same result as an
    // unknown program.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{"test", "a b; $x", "=", "a b; $x"}, 0},
        {{"sh", "-c", "exit 7"}, 7},
        {{"\\bin\\sh", "-c", "kill -9 $$"}, 128 + 9},
        {{"no-such-program"}, PROGRAM_NOT_STARTED},
        {{}, PROGRAM_NOT_STARTED},
    };
    for (const auto& [words, result] : cases)
        EXPECT_EQ(run_program(words, Child_Output::Standard_Error), result) << testing::PrintToString(words);
}

TEST(Programs, NeverWriteIntoAnImageOnStandardOutput)
{
    // printf turns %% into a single percent sign and tr raises the letters, so "ONE-%" shows that
    // the pipe ran. The sum matters too: 1234 does not occur in the command, so it must be output
    // of expr.
    const Outcome outcome = run_scene(R"(#system "printf '%s-%%' one | tr a-z A-Z" sphere { 3 * z, 1 })",
                                      "'Pre_Frame_Command=expr 1000 + 234'");
    EXPECT_EQ(decode_ppm(outcome.output).pixels.size(), 32 * 32);
    EXPECT_THAT(outcome.messages, AllOf(HasSubstr("ONE-%"), Not(HasSubstr("%%")), HasSubstr("1234\n")));
}

TEST(Programs, BeginTheirOutputBelowTheStatusLine)
{
    EXPECT_THAT(run_scene(R"(#system "echo child" sphere { 3 * z, 1 })").messages, HasSubstr("Parsing...\nchild\n"));
}

TEST(Start_Up, ReadsTheIniFileBesideTheProgramUnlessTheEnvironmentNamesOne)
{
    // The width tells which file was read: 7 for the one beside the program, 9 for the one that
    // HCYINI names, 100 for neither.
    const Workspace folder;
    folder.write("bin/halcyra.ini", "Width=7\n");
    folder.write("own.ini", "Width=9\n");
    folder.write("scene.hcy", "sphere { 3 * z, 1 }");
    std::filesystem::copy(program_path(), folder.path("bin"));
    const auto run = [&](const std::string& setting) {
        // PATH starts with the copy in bin, so that the file beside the program is the one written
        // above. The setting stands before the command and holds for that single run.
        return folder.shell("PATH=$PWD/bin:$PATH; " + setting + " halcyra +Iscene.hcy +H1 +FP +O-");
    };
    EXPECT_EQ(decode_ppm(run("").output).width, 7);
    EXPECT_EQ(decode_ppm(run("HCYINI=own.ini").output).width, 9);
    const Outcome missing = run("HCYINI=gone.ini");
    // A named file that is missing does not fall back to bin/halcyra.ini, or the width would be 7.
    EXPECT_EQ(decode_ppm(missing.output).width, 100);
    EXPECT_THAT(missing.messages, HasSubstr("Could not find 'gone.ini' as specified in HCYINI environment."));
}

TEST(Batch_Run, WaitsForNothingAndWritesNoEscapeCode)
{
    const Workspace folder;
    const std::string scene = "sphere { 3 * z, 1 pigment { rgb x } finish { ambient 1 } }";
    const Outcome outcome = folder.run_scene(scene, "'+D?' +P +X +V +KFF2");
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_THAT(
        outcome.messages,
        AllOf(HasSubstr("Display detected: (G) VESA Standard SVGA Adapter, with >= 512K"), Not(HasSubstr("\x1B"))));
    EXPECT_THAT(outcome.messages, HasSubstr("No window"));
    // The first and the last occurrence are at the same place, so the message came exactly once.
    EXPECT_EQ(outcome.messages.find("No window"), outcome.messages.rfind("No window"));
    EXPECT_EQ(folder.render(scene, "+D +P +X"), folder.render(scene));
    // Without arguments the program must also end by itself here instead of waiting for a key.
    EXPECT_EQ(folder.shell("halcyra").exit_code, 0);
}

TEST(Batch_Run, EndsAFatalErrorInTheMiddleOfARowWithTheDisplayOnAsWithout)
{
    // The rays of the right of the picture start inside more glass than the tracer follows.
    const std::string scene = "camera { orthographic location 0 look_at z } #declare Shell = 1; #while (Shell <= 120) "
                              "sphere { x, 1 + Shell / 1000 pigment { rgbf 1 } } #declare Shell = Shell + 1; #end";
    // The spheres share the centre x and have radii from 1.001 to 1.12, so a ray that starts near
    // x is inside all 120 at once.
    for (const char* display : {"-D", "+D"}) {
        const Outcome outcome = run_scene(scene, std::string(display) + " +W16 +H16");
        EXPECT_EQ(outcome.exit_code, 1) << display;
        EXPECT_THAT(outcome.messages, HasSubstr("Too many nested objects")) << display;
    }
}

} // namespace
} // namespace halcyra
