// The output file as the whole program leaves it.
#include "support/program.h"

#include <gmock/gmock.h>

#include <unistd.h>

namespace halcyra {
namespace {

using testing::HasSubstr;

const std::string SCENE = R"(
    camera { location -3 * z }
    light_source { <5, 5, -5> color 1 }
    background { color rgb <0.2, 0.4, 0.6> }
    sphere { 0, 1.6 pigment { granite } }
)";

struct Format {
    std::string letter, file, reader;
};

const Format Formats[] = {
    {"T", "out.tga", "tgatoppm"}, {"C", "out.tga", "tgatoppm"}, {"P", "out.ppm", "cat"}, {"N", "out.png", "pngtopnm"}};

struct Output_Run : testing::Test {
    Output_Run() { workspace.write("scene.hcy", SCENE); }

    static std::string command(const Format& format, const std::string& switches)
    {
        return "halcyra +Iscene.hcy +W32 +H32 +Oout +F" + format.letter + ' ' + switches;
    }

    Outcome run(const Format& format, const std::string& switches)
    {
        return workspace.shell(command(format, switches));
    }
    Picture picture(const Format& format)
    {
        return decode_ppm(workspace.shell(format.reader + ' ' + format.file).output);
    }

    Workspace workspace;
};

TEST_F(Output_Run, AKilledTraceIsContinuedToTheSamePixels)
{
    const std::string size = "+W128 +H400 ";
    const Picture whole = workspace.render(SCENE, size);
    for (const Format& format : Formats) {
        workspace.shell("rm -f out.*");
        // Killed once the file has grown past a size, and again while continuing. A background job of the shell
        // would ignore SIGINT.
        for (const auto& [bytes, signal] : {std::pair{"1", "KILL"}, {"10000", "INT"}, {"30000", "KILL"}})
            workspace.shell("env --default-signal=INT " + command(format, size + "+C")
                            + " & while kill -0 $! && [ $(cat " + format.file + " | wc -c) -lt " + bytes
                            + " ]; do :; done; kill -s " + signal + " $!; wait");
        EXPECT_EQ(run(format, size + "+C").exit_code, 0) << format.letter;
        EXPECT_TRUE(picture(format) == whole) << format.letter;
    }
}

TEST_F(Output_Run, AFileCutInsideARowIsContinuedFromTheRowsBeforeIt)
{
    // A trace killed while it writes can leave any number of bytes: the part of a row goes, the rows before it stay.
    const Picture whole = workspace.render(SCENE);
    for (const Format& format : {Formats[0], Formats[1], Formats[2]}) {
        run(format, "");
        const std::string complete = workspace.read(format.file);
        for (const std::size_t kept : {complete.size() / 3, complete.size() / 2 + 7, complete.size() - 1}) {
            workspace.write(format.file, complete.substr(0, kept));
            EXPECT_EQ(run(format, "+C").exit_code, 0) << format.letter << kept;
            EXPECT_EQ(workspace.read(format.file), complete) << format.letter << kept;
            EXPECT_TRUE(picture(format) == whole) << format.letter << kept;
        }
    }
}

TEST_F(Output_Run, RowsThatAreThereAreNeitherTracedNorWrittenAgain)
{
    const Picture whole = workspace.render(SCENE);
    const Picture other = workspace.render("background { color rgb 1 } sphere { 9 * z, 1 }");
    for (const Format& format : Formats) {
        workspace.write("scene.hcy", SCENE);
        run(format, "+ER20");
        run(format, "+ER10 +C");
        workspace.write("scene.hcy", "background { color rgb 1 } sphere { 9 * z, 1 }");
        EXPECT_THAT(run(format, "+C").messages, HasSubstr("Resuming interrupted trace from"));

        Picture expected = other;
        std::copy_n(whole.pixels.begin(), 20 * 32, expected.pixels.begin());
        EXPECT_TRUE(picture(format) == expected) << format.letter;
    }
}

TEST_F(Output_Run, AWindowIsContinuedFromWhereItsFileEnds)
{
    // Rows 10 to 30 of 48, which the file holds from its header on, at 64 by 48 with 3 bytes a pixel.
    const std::string window = "+W64 +H48 +SR10 +ER30 ";
    const std::size_t row_size = 64 * 3;
    for (const Format& format : {Formats[0], Formats[1], Formats[2]}) {
        SCOPED_TRACE(format.letter);
        workspace.shell("rm -f out.*");
        ASSERT_EQ(run(format, window).exit_code, 0);
        const std::string whole = workspace.read(format.file);
        // Finished, stopped at an End_Row after five rows, and killed after five rows where each row has one size.
        for (const std::string way : {"finished", "stopped", "killed"}) {
            SCOPED_TRACE(way);
            if (way == "finished")
                workspace.write(format.file, whole);
            else if (way == "stopped")
                run(format, "+W64 +H48 +SR10 +ER14");
            else if (format.letter != "C")
                workspace.write(format.file, whole.substr(0, whole.size() - 16 * row_size));
            EXPECT_EQ(run(format, window + "+C").exit_code, 0);
            EXPECT_EQ(workspace.read(format.file), whole);
        }
    }
}

TEST_F(Output_Run, AContinuedFileThatMayNotBeWrittenIsLeftAsItIs)
{
    // Root may write any file, so the program runs as anyone else would, without that power.
    const std::string as_user = geteuid() == 0 ? "setpriv --bounding-set=-dac_override --inh-caps=-dac_override " : "";
    // Each format's own part of a picture, and a PNG file of a palette, which would be set aside for a new one.
    for (const auto& [format, making] : {std::pair{Formats[0], ""},
                                         {Formats[1], ""},
                                         {Formats[2], ""},
                                         {Formats[3], ""},
                                         {Formats[3], "convert -size 32x32 xc:red PNG8:out.png"}}) {
        SCOPED_TRACE(format.letter + making);
        workspace.shell("rm -f out.*");
        workspace.shell(*making ? making : command(format, "+ER10"));
        workspace.shell("chmod 444 " + format.file);
        ASSERT_NE(workspace.shell(as_user + "sh -c ': >> " + format.file + "'").exit_code, 0);
        const std::string part = workspace.read(format.file);
        const std::string listing = workspace.shell("ls -l").output;

        const Outcome refusal = workspace.shell(as_user + command(format, "+C"));
        EXPECT_EQ(refusal.exit_code, 1);
        EXPECT_THAT(refusal.messages, HasSubstr("\nContinue trace error.\nError opening output file.\n"));
        EXPECT_EQ(workspace.read(format.file), part);
        EXPECT_EQ(workspace.shell("ls -l").output, listing);
    }
}

TEST_F(Output_Run, AContinuedFileBehindALinkIsFinishedThereWithItsPermissions)
{
    const Picture whole = workspace.render(SCENE);
    workspace.shell("mkdir pictures");
    for (const Format& format : Formats) {
        SCOPED_TRACE(format.letter);
        workspace.shell("rm -f out.* pictures/*");
        workspace.shell(command(format, "+ER10 +Opictures/out"));
        workspace.shell("chmod 640 pictures/" + format.file + " && ln -s pictures/" + format.file + " .");
        EXPECT_EQ(run(format, "+C").exit_code, 0);
        EXPECT_TRUE(std::filesystem::is_symlink(workspace.path(format.file)));
        EXPECT_EQ(std::filesystem::status(workspace.path("pictures/" + format.file)).permissions(),
                  std::filesystem::perms(0640));
        EXPECT_EQ(workspace.shell("ls pictures").output, format.file + '\n');
        EXPECT_TRUE(decode_ppm(workspace.shell(format.reader + " pictures/" + format.file).output) == whole);
    }
}

TEST_F(Output_Run, TheSummaryOfAContinuedTraceGivesTheFilesSize)
{
    for (const Format& format : Formats) {
        workspace.shell("rm -f out.*");
        workspace.shell("halcyra +Iscene.hcy +W24 +H16 +SC5 +ER10 +Oout +F" + format.letter);
        // A PPM file does not record the column at which its trace began.
        const std::string columns = format.letter == "P" ? "1" : "5";
        EXPECT_THAT(workspace.shell("halcyra +Iscene.hcy +W60 +H50 +EC40 +Oout +C +F" + format.letter).messages,
                    HasSubstr("Image resolution 24 by 16 (rows 1 to 16, columns " + columns + " to 24).\n"))
            << format.letter;
    }
    EXPECT_THAT(workspace.shell("halcyra +Iscene.hcy +W60 +H50 +EC40 +Onone +C").messages,
                HasSubstr("Image resolution 60 by 50 (rows 1 to 50, columns 1 to 40).\n"));
}

TEST_F(Output_Run, AContinuedFieldRepeatsItsLastRowExactly)
{
    // Heights are read back as the colours that hold their bytes.
    workspace.write("scene.hcy", SCENE + "global_settings { hf_gray_16 }");
    const Format& targa = Formats[0];
    run(targa, "+UF");
    const Picture whole = picture(targa);
    for (const char* piece : {"+UF +ER7", "+UF +C +ER12", "+UF +C"})
        run(targa, piece);
    EXPECT_TRUE(picture(targa) == whole);
}

TEST_F(Output_Run, StandardOutputCarriesTheSamePicture)
{
    const Picture whole = workspace.render(SCENE);
    for (const Format& format : Formats) {
        const Outcome outcome = run(format, "+C +O- | " + format.reader);
        EXPECT_TRUE(decode_ppm(outcome.output) == whole) << format.letter;
        // Standard output is no file of that name in the current directory.
        EXPECT_THAT(outcome.messages, HasSubstr("\nOpening new output file standard output.\n")) << format.letter;
    }
}

TEST_F(Output_Run, AFailedWriteIsNeverASuccess)
{
    for (const Format& format : Formats) {
        // A full disk from the start, and one that fills up at a row or at the closing of the file.
        const std::string small_disk = "trap '' XFSZ; ulimit -f 1; ";
        for (const std::string& failing :
             {command(format, "+O- > /dev/full"), command(format, "+Ono/such/folder/out"),
              "{ (" + small_disk + command(format, "") + "); echo $? > code; } 2>&1 | cat >&2; exit $(cat code)",
              "{ (" + small_disk + command(format, "+B64") + "); echo $? > code; } 2>&1 | cat >&2; exit $(cat code)"}) {
            const Outcome outcome = workspace.shell(failing);
            EXPECT_EQ(outcome.exit_code, 1) << failing;
            EXPECT_THAT(outcome.messages, testing::ContainsRegex("Error (writing [A-Z]{3} |opening output file)"));
        }
        // Standard output is no file of that name in the current directory.
        EXPECT_THAT(workspace.shell(command(format, "+O- > /dev/full")).messages,
                    testing::ContainsRegex("Error writing [A-Z]{3} output data to standard output\\.\n"))
            << format.letter;
    }
}

TEST_F(Output_Run, ATraceThatFilledTheDiskCanBeContinued)
{
    const Picture whole = workspace.render(SCENE);
    for (const Format& format : Formats)
        for (const char* buffering : {"", "+B64"}) {
            workspace.shell("(trap '' XFSZ; ulimit -f 1; " + command(format, buffering) + ") 2>&1 | cat");
            EXPECT_EQ(run(format, "+C").exit_code, 0) << format.letter << buffering;
            EXPECT_TRUE(picture(format) == whole) << format.letter << buffering;
        }
}

TEST_F(Output_Run, ATemporaryPngIsTakenUpOnlyWhenItStandsAlone)
{
    const Format& png = Formats[3];
    run(png, "+ER20");
    workspace.shell("cp out.png scene.tpn");
    const Outcome refusal = run(png, "+C");
    EXPECT_EQ(refusal.exit_code, 1);
    EXPECT_THAT(refusal.messages, HasSubstr("Please delete either"));

    workspace.shell("rm out.png");
    EXPECT_THAT(run(png, "+C").messages, HasSubstr("Resuming"));
    EXPECT_FALSE(workspace.has("scene.tpn"));
    EXPECT_TRUE(picture(png) == workspace.render(SCENE));
}

} // namespace
} // namespace halcyra
