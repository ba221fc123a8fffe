/*
 * Runs the program on tiny scenes in a scratch folder and judges it from outside, by its exit
 * code, its messages and the files it leaves. The tests cover the clocks and names of frames, the
 * search for files, the order of shell-outs, the text streams, statistics, continued renders and
 * memory use. The fixture writes a scene with one plane that prints its clock; tests that need
 * other content replace it or name another input. Options passed to run() follow the presets and
 * so override them.
 */
#include "driver/statistics_report.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <sstream>

namespace halcyra {
namespace {

using testing::HasSubstr, testing::Not;

class RunTest : public testing::Test {
protected:
    RunTest() { here.write("scene.hcy", R"(plane { z, 1 } #debug concat(str(clock, 0, 3), " "))"); }

    Outcome run(const std::string& arguments) const { return here.shell("halcyra +Iscene +W2 +H2 " + arguments); }
    // Deletes the pictures after listing them, so that the next case sees its own alone.
    std::string pictures() const { return here.shell("echo *.tga; rm -f *.tga").output; }

    Workspace here;
};

TEST_F(RunTest, FramesGetTheirNamesAndClocks)
{
    // Three frames from 0 to 1 are 1 / (3 - 1) = 0.5 apart. A cyclic run divides by the count
    // instead, so two frames from 1 to 2 get 1 and 1.5. A subset keeps the clocks of the full run:
    // frame 6 of 11 has 5 / 10. Frame numbers are padded to the width of the final one, and the
    // name is cut to fit eight characters with them, as in mylon101.
    const struct {
        const char *arguments, *clocks, *names;
    } cases[] = {
        {"+K0.25", "0.250 ", "scene.tga\n"},
        {"+KFF3", "0.000 0.500 1.000 ", "scene1.tga scene2.tga scene3.tga\n"},
        {"+KFF2 +KC +KI1 +KF2", "1.000 1.500 ", "scene1.tga scene2.tga\n"},
        {"+KFF11 +SF0.5 +EF7", "0.500 0.600 ", "scene06.tga scene07.tga\n"},
        {"+KFF10 +KC +SF8 +EF0.85", "0.700 0.800 ", "scene08.tga scene09.tga\n"},
        {"+KFF101 +SF101 +Omylongname", "1.000 ", "mylon101.tga\n"},
    };
    for (const auto& [arguments, clocks, names] : cases) {
        EXPECT_EQ(run(std::string("+GDclocks ") + arguments).exit_code, 0) << arguments;
        EXPECT_EQ(here.read("clocks"), clocks) << arguments;
        EXPECT_EQ(pictures(), names) << arguments;
    }
}

TEST_F(RunTest, PathsWorkAsALinuxUserExpects)
{
    // Two nested folders of 200 characters each, since Linux allows at most 255 bytes in a single
    // name.
    const std::string long_folder = std::string(401, 'a').replace(200, 1, "/");
    here.write("in/main.hcy", "#include \"parts\"");
    here.write("lib/parts.inc", "plane { z, 1 } #debug \"found\"");
    // The folder parts.inc in the working directory has the name that the include looks for, and
    // must be passed over for the file in lib.
    here.shell("mkdir -p out parts.inc " + long_folder);
    for (const std::string& folder : {std::string("out"), long_folder}) {
        const Outcome outcome = run("+I- +O- +I$PWD/in/main.hcy +Llib +FN +O" + folder + "/pic.png");
        EXPECT_THAT(outcome.messages, HasSubstr("found"));
        EXPECT_TRUE(here.has(folder + "/pic.png"));
    }
    // Backslashes count as separators here, and an output option that names a folder alone takes
    // the file name from the scene.
    run(R"('+Iin\main' '+Llib\' '+Oout\')");
    EXPECT_TRUE(here.has("out/main.tga"));
}

TEST_F(RunTest, ShelloutsRunInOrderAndTheirResultsSteerTheRun)
{
    // Logs its first argument, and fails when that is $FAIL.
    here.write("log", "printf '%s ' \"$1\" >>trail; [ \"$1\" != \"$FAIL\" ]");
    here.write("logged.ini",
               "+Iscene +W2 +H2 +KFF2\nPre_Scene_Command=sh log begin\nPost_Scene_Command=sh log end\n"
               "Pre_Frame_Command=sh log pre%n\nPost_Frame_Command=sh log post%N\n"
               "User_Abort_Command=sh log abort\nFatal_Error_Command=sh log fatal\n");
    // A return letter acts when its command fails, and a leading ! or - makes it act on success.
    // Before a frame, S skips that frame with its post command, and A skips the remaining frames
    // but still runs the scene's end, which Q leaves out. U ends with exit code 2 after the abort
    // command, and F with 1 after the fatal one. A program that cannot be found counts as a
    // failure.
    const struct {
        const char *failing, *arguments;
        int exit_code;
        const char* trail;
    } cases[] = {
        {"pre1", "", 0, "begin pre1 post1 pre2 post2 end "},
        {"begin", "Pre_Scene_Return=S", 0, "begin end "},
        {"begin", "Pre_Scene_Return=A", 0, "begin "},
        {"none", "Pre_Scene_Return=!A", 0, "begin "},
        {"pre1", "Pre_Frame_Return=S", 0, "begin pre1 pre2 post2 end "},
        {"pre1", "Pre_Frame_Return=A", 0, "begin pre1 end "},
        {"post1", "Post_Frame_Return=S", 0, "begin pre1 post1 end "},
        {"post1", "Post_Frame_Return=Q", 0, "begin pre1 post1 "},
        {"pre2", "Pre_Frame_Return=U", 2, "begin pre1 post1 pre2 abort "},
        {"pre1", "Pre_Frame_Return=U User_Abort_Return=-F", 1, "begin pre1 abort fatal "},
        {"end", "Post_Scene_Return=F", 1, "begin pre1 post1 pre2 post2 end fatal "},
        {"fatal", "+Imissing Fatal_Error_Return=Q", 1, "begin pre1 fatal "},
        {"none", "Pre_Frame_Command=no-such-program Pre_Frame_Return=F", 1, "begin fatal "},
    };
    for (const auto& [failing, arguments, exit_code, trail] : cases) {
        // The log is appended to, so the trail of the case before has to go. FAIL is set for
        // halcyra and reaches the script through the environment that it inherits.
        const Outcome outcome =
            here.shell(std::string("rm -f trail; FAIL=") + failing + " halcyra logged " + arguments);
        EXPECT_EQ(outcome.exit_code, exit_code) << arguments;
        EXPECT_EQ(here.read("trail"), trail) << arguments;
    }
}

TEST_F(RunTest, SubstitutedNamesStayOneArgumentAndReachNoShell)
{
    here.shell("mkdir 'a b'");
    // printf repeats its format for each argument, so the brackets show where arguments begin and
    // end. The blank must not split the name, and $(c) must not be run as a command.
    const Outcome outcome = run("+H3 +K1.5 'Output_File_Name=a b/$(c) d' "
                                "'Post_Frame_Command=printf [%%s] %p%o %s %wx%h %k %x 100%'");
    EXPECT_THAT(outcome.output + outcome.messages, HasSubstr("[a b/$(c) d.tga][scene][2x3][1.500000][100]"));
}

TEST_F(RunTest, EachStreamGoesWhereItIsSent)
{
    // The "d%d" shows that scene text is not taken for a format. #error stands last because it
    // ends the run.
    here.write("scene.hcy", R"(#debug "d%d" #warning "w!" #render "r!" #statistics "s!" #error "f!")");
    // A minus shuts a stream off the console and still sends it to its file. Debug alone keeps the
    // console, so no text with an exclamation mark may appear there.
    const Outcome outcome = run("-GAall +GDd -GWw.txt -GRr.txt -GSs.txt -GFf.txt");
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_THAT(outcome.messages, AllOf(HasSubstr("d%d"), Not(HasSubstr("!"))));
    EXPECT_EQ(here.read("d"), "d%d");
    for (const std::string stream : {"w", "r", "s", "f"}) {
        EXPECT_THAT(here.read(stream + ".txt"), HasSubstr(stream + '!'));
        EXPECT_THAT(here.read("all"), HasSubstr(stream + '!'));
    }
    // A continued run appends to the debug file and does not start it afresh.
    run("+C +GDd");
    EXPECT_EQ(here.read("d"), "d%dd%d");
}

TEST_F(RunTest, StatisticsCountEachFrameAndTheirTotal)
{
    // The test command fails for frame 2, which S then skips. That leaves two frames of 2 x 2
    // pixels: 4 rays in each report and 8 in the total.
    const std::string report = run("+KFF3 Pre_Frame_Return=S 'Pre_Frame_Command=test %n != 2'").messages;
    const std::size_t totals = report.find("Total Statistics");
    ASSERT_NE(totals, std::string::npos);
    EXPECT_THAT(report.substr(0, totals),
                AllOf(HasSubstr("Plane                                4               4    100.00"),
                      Not(HasSubstr("Plane                                8"))));
    EXPECT_THAT(report.substr(totals),
                AllOf(HasSubstr("Pixels:               8   Samples:               8   Smpls/Pxl: 1.00"),
                      HasSubstr("Plane                                8               8    100.00")));
    EXPECT_THAT(report, Not(HasSubstr("Sphere")));
    EXPECT_THAT(run("+ER0.5").messages, HasSubstr("(Partial Image Rendered)"));
    EXPECT_THAT(run("+KFF3 Post_Frame_Return=A Post_Frame_Command=false").messages, Not(HasSubstr("inf seconds")));
    EXPECT_EQ(format_counter(123'456'789'012'345), "    123456789m");
}

TEST_F(RunTest, AContinuedFileImposesItsOwnSize)
{
    // Thirty glowing spheres of different brightness spread over the picture, so that a row or
    // column in the wrong place changes its bytes.
    here.write("scene.hcy",
               "#declare I = 0; #while (I < 30) sphere { <I / 5 - 3, I / 6 - 2.5, 6>, 0.5 "
               "pigment { rgb 1 } finish { ambient 1 } } #declare I = I + 1; #end");
    // A Targa file knows its first column; a PPM file must be told again.
    for (const auto& [format, again] : {std::pair<std::string, std::string>{"+FT", ""}, {"+FP", " +SC0.5"}}) {
        run(format + " +W24 +H20 +SC0.5 +Owhole.pic");
        run(format + " +W24 +H20 +SC0.5 +ER5 +Opart.pic");
        // The size in the file, 24 by 20, must win over +W9 +H7 for the finished part to equal the
        // whole byte for byte.
        EXPECT_EQ(run(format + again + " +W9 +H7 +C +Opart.pic").exit_code, 0);
        EXPECT_EQ(here.read("part.pic"), here.read("whole.pic")) << format;
    }
}

TEST_F(RunTest, AWindowThatEndsLeftOfAContinuedFileIsRefused)
{
    // The file begins at column 5. Ending the continued window at column 4 leaves it empty, and
    // the refusal must come before the file is changed.
    run("+W8 +H8 +SC5 +ER4");
    const std::string begun = here.read("scene.tga");
    const Outcome outcome = run("+W8 +H8 +EC4 +C");
    EXPECT_EQ(outcome.exit_code, 1);
    EXPECT_THAT(outcome.messages, HasSubstr("columns 5 to 4) holds no pixel"));
    EXPECT_EQ(here.read("scene.tga"), begun);
}

TEST_F(RunTest, AContinuedFrameLeavesTheFirstRowOfLaterFramesAlone)
{
    run("+H6 +SR2 +KFF2 +EF1");
    // Frame 1 goes on from the file that began at row 2, but frame 2 is new and must start at row
    // 4, which leaves it rows 4 to 6.
    run("+H6 +SR4 +KFF2 +C");
    // A Targa header has 18 bytes, and two pixels of three bytes make a row.
    const std::size_t header = 18, row = 6;
    EXPECT_EQ(here.read("scene2.tga").size(), header + 3 * row);
}

TEST_F(RunTest, AFrameGivesBackAllItsMemory)
{
    const std::string demo = source_tree() / "scenes/demo.hcy";
    std::istringstream peaks(run("+KFF3 +A -J +GSreport 'Input_File_Name=" + demo + "'; grep Peak report").output);
    std::array<std::string, 3> after_frame;
    for (std::string& peak : after_frame)
        ASSERT_TRUE(std::getline(peaks, peak));
    // The peak of the first frame is not compared. Memory kept after a frame would lift the third
    // peak above the second.
    EXPECT_EQ(after_frame[2], after_frame[1]);
}

} // namespace
} // namespace halcyra
