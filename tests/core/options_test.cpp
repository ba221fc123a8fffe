// Options are observed in the INI file that the program writes, before a shell-out ends the run.
#include "support/program.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace halcyra {
namespace {

using testing::HasSubstr, testing::Not;

// Each test gets a fixture, and so a Workspace, of its own. A run writes its settled options to
// seen.ini; then Pre_Scene_Command fails on purpose, and the return letter Q ends the run with
// exit code 0 before a picture is rendered.
class OptionTest : public testing::Test {
protected:
    Outcome run(const std::string& arguments) const
    {
        // The caller's arguments come last because a later option overrides an earlier one:
        // +GI/dev/full in a test below replaces seen.ini.
        return here.shell("halcyra +GIseen.ini Pre_Scene_Command=false Pre_Scene_Return=Q " + arguments);
    }

    /// Each of the blank-separated `settings` must be a line of the written file.
    void expect_settings(const std::string& arguments, const std::string& settings) const
    {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit_code, 0) << arguments << '\n' << outcome.messages;
        std::istringstream lines(settings);
        // The line breaks on both sides pin a whole line, so that Width=32 is not found in
        // Width=320. The one put before the text lets its first line match as well.
        for (std::string line; lines >> line;)
            EXPECT_THAT('\n' + here.read("seen.ini"), HasSubstr('\n' + line + "\r\n")) << arguments;
    }

    Workspace here;
};

TEST_F(OptionTest, EverySwitchSetsItsKeys)
{
    // Several rows pin what becomes of a value out of range: +R12 is held to 9, +FN99 to 16 and
    // +FN0 to 5, while a clock of nan or inf is ignored and 2.5 stays. +B99999999999 ends at
    // 2097151, the most KBytes whose count of bytes still fits in a 32-bit int. In "+B4 +B0" the
    // later switch wins, but +La and +Lb add up.
    const std::pair<const char*, const char*> cases[] = {
        {"+W320 +h200 +Wx", "Width=320 Height=200"},
        {"+A0.2 +AM2 +R12 +J0.5", "Antialias=On Antialias_Threshold=0.2 Sampling_Method=2 Antialias_Depth=9 Jitter=On"},
        {"+A0.2 -A +J0 +R0", "Antialias=Off Antialias_Threshold=0.2 Jitter=Off Jitter_Amount=0 Antialias_Depth=1"},
        {"+B4 +C +P -P +V +X9", "Buffer_Output=On Buffer_Size=16 Continue_Trace=On Verbose=On Test_Abort_Count=9"},
        {"+B4 +B0 +X", "Buffer_Output=Off Test_Abort=On Test_Abort_Count=1"},
        {"+B99999999999", "Buffer_Size=2097151"},
        {"+Dgt", "Display=On Video_Mode=G Palette=T"},
        {"+FN99", "Output_File_Type=n Bits_Per_Color=16"},
        {"+FN0", "Bits_Per_Color=5"},
        {"+FN16 -F", "Output_to_File=Off Output_File_Type=n Bits_Per_Color=8"},
        {"+SC0.5 +EC1 +S3 +E9 +SP8 +EP2",
         "Start_Column=0.5 End_Column=1 Start_Row=3 End_Row=9 Preview_Start_Size=8 Preview_End_Size=2"},
        {"+SR2 +ER1e30 +EF.5", "Start_Row=2 End_Row=2147483647 Subset_End_Frame=-1"},
        {"+KFI2 +KFF9 +KI0.5 +KF4 +KC +SF3 +EF0.5",
         "Initial_Frame=2 Final_Frame=9 Initial_Clock=0.5 Final_Clock=4 "
         "Cyclic_Animation=On Subset_Start_Frame=3 Subset_End_Frame=0.5"},
        {"+K2.5 +Knan +Kinf", "Clock=2.5"},
        {"-MB7 +MV2 +Q11 +QR +SU",
         "Bounding=Off Bounding_Threshold=7 Version=2 Quality=9 Radiosity=On Split_Unions=On"},
        {"+UA +UD +UF +UO -UL -UR -UV",
         "Output_Alpha=On Draw_Vistas=On Field_Render=On Odd_Field=On Light_Buffer=Off "
         "Remove_Bounds=Off Vista_Buffer=Off"},
        {"-GA +GDnotes.txt +GFyes +GRr +GRno -GSt +GWw",
         "Debug_Console=On Debug_File=notes.txt Fatal_File=fatal.out Render_File= Statistic_Console=Off "
         "Statistic_File=stats.out Warning_File=w All_Console=Off"},
        {"+HNh +HS3.4 +La +Lb", "Histogram_Name=h Histogram_Grid_Size=3.4 Library_Path=a Library_Path=b"},
        {"+I a.hcy +O - +I +W7", "Input_File_Name=a.hcy Output_File_Name=stdout Width=7"},
        {"'+W8 +H9 ; +W1' Display=onion Verbose=2 Antialias= 'wIdTh # 12'",
         "Width=12 Height=9 Display=On Verbose=Off Antialias=On"},
        {"'Input_File_Name=sc\xc3\xa8ne.hcy ; note'", "Input_File_Name=sc\xc3\xa8ne.hcy"},
    };
    for (const auto& [arguments, settings] : cases)
        expect_settings(arguments, settings);
}

TEST_F(OptionTest, AWrittenFileReadsBackTheSame)
{
    run("+W33 +KFF20 +SF0.25 +EC0.75 +La +Lb +FN12 +GDd.txt +B20 +Dgh 'Post_Frame_Command=echo a\\;b\\;' "
        "Post_Frame_Return=-s 'Output_File_Name=with blank.png' Display_Gamma=1.8 User_Abort_Return=F");
    const std::string first = here.read("seen.ini");
    // The count catches a key that is not written at all, which the comparison below would miss,
    // as both files would lack it.
    EXPECT_EQ(std::ranges::count(first, '\n'), 81);
    // A semicolon starts a comment in option text, so the command must keep its backslashes in the
    // file, or reading it back would cut it short.
    EXPECT_THAT(first, HasSubstr("Post_Frame_Command=echo a\\;b\\;\r\nPost_Frame_Return=!S\r\n"));

    // first.ini also holds the name of the file to write and the failing pre-scene command, so its
    // bare name is enough for a full run. Moving it away proves that seen.ini is written anew.
    EXPECT_EQ(here.shell("mv seen.ini first.ini && halcyra first").exit_code, 0);
    EXPECT_EQ(here.read("seen.ini"), first);
}

TEST_F(OptionTest, IniFilesHaveSectionsNestAndComeInAnyLineEnding)
{
    // The +W99 behind more than 600 characters of comment must not take effect. Without a section
    // in the request, reading ends at the first section, so +W500 does not count either.
    here.write("a.ini", "Width=11\r\r\n;" + std::string(600, ' ') + "+W99\nlib/b\r\n[Big]\n+W500\n[small]\n+W5");
    // Reading stops at the byte 0x1a, which leaves out +H99. Height=12 stands after the include
    // and therefore replaces the +H1 of c.ini, while the quality of 3 survives from there.
    here.write("lib/b.INI", "Include_Ini=c.ini \nHeight=12\n\x1a+H99");
    here.write("lib/c.ini", "+H1 +Q3");
    expect_settings("+Llib a.ini", "Width=11 Height=12 Quality=3");
    // Section names ignore case. Naming one leaves out the lines above the first section: they
    // would have brought Height=12 through lib/b, but the height stays at its default of 100.
    expect_settings("'a[BIG]'", "Width=500 Height=100");
    EXPECT_THAT(run("'a[none]'").messages, HasSubstr("Never found section [none] in file a.\n"));
}

TEST_F(OptionTest, DefaultsComeFromTheEnvironmentOrFromBesideTheProgram)
{
    here.write("env.ini", "+W21 +H22");
    here.write("bin/halcyra.ini", "+W31 +Q4");
    here.shell("cp \"$(command -v halcyra)\" bin/");
    // PATH must lead to the copy, as halcyra.ini is looked for beside the running program. There
    // is no scene called none, but one.ini is written before that matters, and the semicolon lets
    // cat follow whatever the exit code.
    const std::string run_copy = "PATH=$PWD/bin halcyra +H7 +GIone.ini +Inone; cat one.ini";
    EXPECT_THAT(here.shell(run_copy).output, HasSubstr("Width=31"));
    // HCYINI replaces the file beside the program and is not merged with it: the quality is 9
    // again, not the 4 of halcyra.ini. On the command line +H7 beats the +H22 of env.ini.
    EXPECT_THAT(here.shell("HCYINI=env.ini " + run_copy).output,
                AllOf(HasSubstr("Width=21"), HasSubstr("Height=7"), HasSubstr("Quality=9")));
}

TEST_F(OptionTest, MistakesAreNamed)
{
    // This file and the next include themselves, one by a bare name and one by a key, so the limit
    // on nesting has to end the recursion.
    here.write("word.ini", "word.ini");
    here.write("key.ini", "Include_Ini=key.ini");
    // Exit code 0 marks a mistake that is reported and then passed over or mended, as +SP6 becomes
    // 4; with 1 the run stops. In the last row the eight digits of the frame number would use up a
    // file name of eight characters.
    const struct {
        const char* arguments;
        int exit_code;
        const char* message;
    } cases[] = {
        {"+T", 0, "Invalid option: +T."},
        {"+AM3", 0, "Unknown antialiasing method."},
        {"+SP6", 0, "Preview_Start_Size must be a power of 2. Changing to 4."},
        {"Post_Frame_Return=Z", 0, "Bad value in shellout return 'Z'. Only 'IQUFSA' are allowed."},
        {"+GDnowhere/d", 0, "Couldn't write stream to file nowhere/d."},
        {"+GR/dev/full", 1, "Error writing stream file /dev/full"},
        {"+GI/dev/full", 1, "Error writing .INI output file"},
        {"Quality=-1", 1, "Command line error.\nIllegal Quality setting."},
        {"=3", 1, "'=' or '#' must be preceded by a keyword."},
        {"Width", 1, "Missing '=' or '#' after Width in option."},
        {"missing", 1, "INI file error.\nBad option syntax or error opening .INI/.DEF file 'missing'."},
        {"Include_Ini=missing", 1, "Could not open Include_Ini='missing'."},
        {"word", 1, "too many nested .INI/.DEF files."},
        {"key", 1, "too many nested .INI/.DEF files."},
        {"$(seq -f +L%g 26)", 1, "Too many library directories specified."},
        {"+FR", 1, "Raw format no longer supported."},
        {"+FZ", 1, "Unrecognized output file format z."},
        {"+W0", 1, "Illegal image size 0 x 100"},
        {"+H65536", 1, "Illegal image size 100 x 65536"},
        {"+SR11 +ER10", 1, "The render window (rows 11 to 10, columns 1 to 100)"},
        {"+ER-2", 1, "The render window"},
        {"+KFI5 +KFF4", 1, "Final frame 4 is less than Start Frame 5."},
        {"+KFF9 +SF6 +EF5", 1, "Final frame 5 is less than Start Frame 6\ndue to bad subset specification."},
        {"+KFF12345678", 1, "Can't render 12345678 frames requiring 8 chars with 8 width filename."},
    };
    for (const auto& [arguments, exit_code, message] : cases) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.exit_code, exit_code) << arguments;
        EXPECT_THAT(outcome.messages, HasSubstr(message)) << arguments;
    }
}

TEST_F(OptionTest, HelpIsShownOnlyWhenAskedFor)
{
    here.write("low.ini", "+H5 +W1 +Iplain");
    here.write("plain.hcy", "plane { z, 1 }");
    // As the sole argument +H5 asks for help, but beside other options, in one quoted argument or
    // in a file, it sets the height. The shell is called directly because the presets of run()
    // would count as further arguments.
    for (const auto& [arguments, text] : {std::pair{"", "Press 'q' to quit."},
                                          {"-h", "Usage: HALCYRA"},
                                          {"+W1 '+?9'", "Usage: HALCYRA"},
                                          {"+H5", "Tracing options"},
                                          {"'+H5 +W1 +Iplain'", "Resolution 1 x 5"},
                                          {"low.ini", "Resolution 1 x 5"}}) {
        const Outcome outcome = here.shell(std::string("halcyra ") + arguments);
        EXPECT_EQ(outcome.exit_code, 0) << arguments;
        EXPECT_THAT(outcome.messages, HasSubstr(text)) << arguments;
    }
}

TEST_F(OptionTest, TheSummaryShowsWhatWasSettled)
{
    // The fraction +SC0.5 holds against the later +SC7: half of 8 columns gives column 4, and
    // +ER0.5 of 10 rows gives row 5. The 32 bits per pixel are four channels of 8, alpha included.
    EXPECT_THAT(run("+W8 +H10 +SC0.5 +SC7 +ER0.5 +FN +UA +Oout/pic.data +B64 +SP8 +A").messages,
                AllOf(HasSubstr("Image resolution 8 by 10 (rows 1 to 5, columns 4 to 8).\n"
                                "  Output file: out/pic.data.png, 32 bpp PNG with alpha, 64 KByte buffer\n"
                                "  Graphic display.....Off\n  Mosaic preview.......On  (pixel sizes 8 to 2)\n"),
                      HasSubstr("(Method 1, Threshold 0.300, Depth 3, Jitter 1.00)"), Not(HasSubstr("Parsing..."))));
}

} // namespace
} // namespace halcyra
