/*
 * Exercises the PNG, PPM and Targa file handles by themselves, with rows handed to them directly.
 * Typically a test takes a handle from start_run, sets picture options, opens it on one file of
 * its workspace, writes rows and closes it, then compares the file's bytes or what netpbm and
 * convert make of them. Continuing takes three steps on a second handle: open with Continue,
 * read_back to the end, open again with Append. Options and run state are globals, so they have to
 * be set after start_run, which resets them, and before open.
 */
#include "imagefiles/output_file.h"

#include "core/options.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "support/program.h"

#include <gmock/gmock.h>

#include <functional>
#include <iterator>
#include <sstream>

namespace halcyra {
namespace {

using namespace std::string_literals;
using testing::HasSubstr, testing::Not;

using Row = std::vector<Colour>;

constexpr int WIDTH = 150, HEIGHT = 6;

/// A run longer than a Targa packet in the even rows, no two neighbours alike in the odd ones. Of eleven rows in a row,
/// no two have the same green.
Row test_row(int y, int width = WIDTH)
{
    Row row;
    for (int x = 0; x < width; ++x) {
        // In even rows the pixels 0 to 140 get shade 140, a run of 141 where a Targa packet holds
        // 128 at most. The remainder repeats the pattern after WIDTH pixels, which keeps shade /
        // 149.0 between 0 and 1 in wider pictures too.
        const int shade = y % 2 == 0 ? std::max(x % WIDTH, 140) : x % WIDTH;
        row.push_back(make_colour(shade / 149.0, y % 11 / 10.0, shade % 7 / 6.0, 0, shade % 3 / 2.0));
    }
    return row;
}

class Output_File : public testing::Test {
protected:
    // The globals outlive the fixture, so they go back to their defaults for whichever test runs
    // next.
    ~Output_File() override
    {
        settable_options() = Options();
        run_state = Run_State();
    }

    Owned<Output_File_Handle> start_run(char type, int width = WIDTH, int height = HEIGHT)
    {
        settable_options() = Options();
        run_state = Run_State();
        run_state.picture.type = type;
        run_state.picture.width = width;
        run_state.picture.height = height;
        run_state.output_path = workspace.path();
        settable_options().scene_name = "scene";
        // Both 't' and 'c' get the Targa handle; they differ in picture.type, set above.
        return type == 'n' ? Get_PNG_File_Handle() : type == 'p' ? Get_PPM_File_Handle() : Get_Targa_File_Handle();
    }

    bool open(Output_File_Handle& handle, Open_Mode mode, int buffer = 0)
    {
        return handle.Open(workspace.path("out"), buffer, mode);
    }

    void write_rows(Output_File_Handle& handle, int first, int end = HEIGHT)
    {
        // The width comes from the handle, because a continued file keeps its own width whatever
        // start_run was given.
        for (int y = first; y < end; ++y)
            handle.Write_Line(test_row(y, handle.width));
        handle.Close();
    }

    void write_one_row(Output_File_Handle& handle, const Row& row)
    {
        // A failed assertion returns from this helper only; the calling test goes on to its own
        // checks.
        ASSERT_TRUE(open(handle, Open_Mode::New));
        handle.Write_Line(row);
        handle.Close();
    }

    Read_Result read_back(Output_File_Handle& handle)
    {
        Read_Result result;
        // The handle must be open by now, since its width sizes the row. The loop stops at the
        // first result other than Row; when no row was read, last_row keeps its default colours.
        for (last_row.assign(handle.width, {}); (result = handle.Read_Line(last_row)) == Read_Result::Row;) {
        }
        handle.Close();
        return result;
    }

    /// The samples of the portable map that a command prints.
    std::vector<int> samples(const std::string& command)
    {
        const Outcome outcome = workspace.shell(command + " | pnmtoplainpnm");
        std::istringstream text(outcome.output);
        std::string header;
        // Four words precede the samples: the magic number, width, height and maximum, as in P3
        // 150 6 255. The stream fails here if the command printed less.
        text >> header >> header >> header >> header;
        EXPECT_TRUE(text) << command << outcome.messages;
        return {std::istream_iterator<int>(text), {}};
    }

    Workspace workspace;
    Row last_row;
};

using Samples_Of = std::function<std::vector<int>(const Colour&)>;

int scaled(double channel, int maximum)
{
    // The cast cuts off the fraction, so 0.5 at maximum 255 gives 127 and not 128.
    return static_cast<int>(channel * maximum);
}

Samples_Of rgb(int maximum, int dropped_bits = 0)
{
    // Shifting leaves the top bits: 0.5 at maximum 255 with 3 bits dropped is 127 >> 3 = 15. The
    // outer lambda copies its captures because it outlives this call.
    return [=](const Colour& c) {
        const auto sample = [&](double channel) { return scaled(channel, maximum) >> dropped_bits; };
        return std::vector{sample(c.red), sample(c.green), sample(c.blue)};
    };
}

int grey(const Colour& c)
{
    // The weights add up to 100, so white gives the full 65535.
    return scaled((30.0 * c.red + 59.0 * c.green + 11.0 * c.blue) / 100, 65535);
}

TEST_F(Output_File, EveryFormIsReadByNetpbm)
{
    // A 16-bit grey goes into two 8-bit samples, high byte in red and low byte in green: 9869
    // becomes 38 and 141.
    const Samples_Of split_grey = [](const Colour& c) { return std::vector{grey(c) / 256, grey(c) % 256, 0}; };
    const struct {
        char type;
        int bits;
        bool alpha, grey;
        const char* reader;
        Samples_Of expected;
    } forms[] = {
        {'t', 8, false, false, "tgatoppm out", rgb(255)},
        {'c', 8, false, false, "tgatoppm out", rgb(255)},
        {'c', 8, true, false, "tgatoppm out", rgb(255)},
        {'t', 8, true, false, "tgatoppm -alphaout=- out",
         [](auto c) { return std::vector{scaled(1 - c.transmit, 255)}; }},
        {'t', 8, true, true, "tgatoppm out", split_grey},
        {'p', 8, true, false, "cat out", rgb(255)},
        {'p', 8, false, true, "cat out", split_grey},
        {'n', 8, false, false, "pngtopnm out", rgb(255)},
        {'n', 8, true, false, "pngtopnm -alpha out", [](auto c) { return std::vector{255 - scaled(c.transmit, 255)}; }},
        {'n', 2, false, false, "pngtopnm out", rgb(255, 3)},
        {'n', 12, true, false, "pngtopnm out", rgb(65535, 4)},
        {'n', 99, false, false, "pngtopnm out", rgb(65535)},
        {'n', 16, true, true, "pngtopnm out", [](auto c) { return std::vector{grey(c)}; }},
    };
    for (const auto& form : forms)
        for (const int buffer : {0, 1000, 100000}) {
            SCOPED_TRACE(testing::Message() << "form " << &form - forms << ", buffer " << buffer);
            const auto handle = start_run(form.type);
            // The form has to be in place before opening with New, which already writes the
            // header.
            run_state.picture.bits_per_colour = form.bits;
            run_state.picture.alpha = form.alpha;
            run_state.picture.grey = form.grey;
            ASSERT_TRUE(open(*handle, Open_Mode::New, buffer));
            write_rows(*handle, 0);

            std::vector<int> expected;
            for (int y = 0; y < HEIGHT; ++y)
                for (const Colour& colour : test_row(y))
                    std::ranges::copy(form.expected(colour), std::back_inserter(expected));
            EXPECT_EQ(samples(form.reader), expected);
        }
}

TEST_F(Output_File, PngFillsTheInsignificantBits)
{
    // At 5 bits, red 0.50202 is 128 of 255, 128 >> 3 = 16, and the free low bits repeat the top
    // ones: 16 << 3 | 16 >> 2 = 0x84, widened by convert to 0x8484. At 12 bits the colours
    // expected here end in zero bits, as in 0x8080, while alpha 0x800 becomes 0x8008. The grey
    // case has no spare bits: 0.3 * 0.50202 of 65535 is 9869, or 0x268D.
    const struct {
        int bits;
        bool grey;
        std::string bytes; // of the two pixels, as 16-bit RGBA
    } cases[] = {
        {5, false, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x84\x84\0\0\0\0\x84\x84"s},
        {12, false, "\xFF\xF0\xFF\xF0\xFF\xF0\xFF\xFF\x80\x80\0\0\0\0\x80\x08"s},
        {16, true, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x26\x8D\x26\x8D\x26\x8D\x80\0"s},
    };
    for (const auto& c : cases) {
        const auto handle = start_run('n', 2, 1);
        run_state.picture.bits_per_colour = c.bits;
        run_state.picture.grey = c.grey;
        run_state.picture.alpha = true;
        write_one_row(*handle, {{1, 1, 1}, {0.50202f, 0, 0, 0, 0.5}});
        EXPECT_EQ(workspace.shell("convert png:out -depth 16 -endian MSB rgba:-").output, c.bytes) << c.bits;
    }
}

TEST_F(Output_File, PngDeclaresItsGammaAndOnlyARealOffset)
{
    const auto handle = start_run('n', 1, 1);
    settable_options().display_gamma = 2;
    write_one_row(*handle, {{}});
    // PNG stores gamma times 100000 as four big-endian bytes: 1 / 2 gives 50000, or 0xC350, and
    // the linear case below gives 100000, or 0x186A0.
    EXPECT_THAT(workspace.read("out"), testing::AllOf(HasSubstr("gAMA\0\0\xC3\x50"s), Not(HasSubstr("oFFs"))));

    handle->gamma = File_Gamma::Linear;
    write_one_row(*handle, {{}});
    EXPECT_THAT(workspace.read("out"), HasSubstr("gAMA\0\x01\x86\xA0"s));
}

TEST_F(Output_File, TargaPacketsLeaveEveryPairToARun)
{
    const Colour p{1, 0, 0}, q{0, 1, 0}, r{0, 0, 1}, filtering_r{0, 0, 1, 1};
    // A packet's first byte holds the pixel count less one, plus 0x80 for a run, and pixels are
    // stored blue first. So p and q share a literal packet, which ends before the pair of r;
    // filtering_r matches r because its fourth component does not reach the three stored bytes.
    // The next p stands alone as 0x00, the two q form a run, and the last p is written as a run of
    // one, 0x80.
    write_one_row(*start_run('c', 8, 1), {p, q, r, filtering_r, p, q, q, p});
    // The first 18 bytes are the Targa header; comparing all the rest also shows that nothing
    // follows the packets.
    EXPECT_EQ(workspace.read("out").substr(18),
              "\x01\0\0\xFF\0\xFF\0"
              "\x81\xFF\0\0"
              "\x00\0\0\xFF"
              "\x81\0\xFF\0"
              "\x80\0\0\xFF"s);
}

TEST_F(Output_File, ContinuesAfterAnyRowWhateverTheOptionsSay)
{
    // An unbuffered PNG file gets its rows in groups, of 10 at this width: the file takes up the last whole group.
    const struct {
        char type;
        const char* reader;
        int width, height, rows_per_flush;
    } formats[] = {{'t', "tgatoppm out", WIDTH, HEIGHT, 1},
                   {'c', "tgatoppm out", WIDTH, HEIGHT, 1},
                   {'p', "cat out", WIDTH, HEIGHT, 1},
                   {'n', "pngtopnm out", 640, 25, 10}};
    for (const auto& [type, reader, width, height, rows_per_flush] : formats) {
        const auto handle = start_run(type, width, height);
        run_state.picture.bits_per_colour = 12;
        ASSERT_TRUE(open(*handle, Open_Mode::New));
        // Entry n holds the file as it stands after n rows, before Close; entry 0 is what opening
        // alone wrote.
        std::vector<std::string> interrupted{workspace.read("out")};
        for (int y = 0; y < height; ++y) {
            handle->Write_Line(test_row(y, width));
            interrupted.push_back(workspace.read("out"));
        }
        handle->Close();
        const auto whole = samples(reader);

        for (int rows = 0; rows <= height; ++rows) {
            SCOPED_TRACE(testing::Message() << type << " after " << rows << " rows");
            // With groups of 10, a stop after 24 of 25 rows keeps 20, while the last row sends out
            // the incomplete group too, so 25 keeps 25.
            const int kept = rows == height ? rows : rows - rows % rows_per_flush;
            workspace.write("out", interrupted[rows]);
            // Size, alpha and, for 'c', the type now disagree with the file, which has to win for
            // the samples to match.
            const auto resumed = start_run(type == 'c' ? 't' : type, 3, 3);
            run_state.picture.alpha = true;
            ASSERT_TRUE(open(*resumed, Open_Mode::Continue));
            EXPECT_EQ(read_back(*resumed), Read_Result::End);
            EXPECT_EQ(workspace.read("out"), interrupted[rows]);
            ASSERT_EQ(resumed->next_row, kept);
            // An 8-bit sample is cut off by up to 1/255, about 0.004, while the greens of
            // neighbouring rows lie at least 0.1 apart, so the tolerance still tells which row was
            // read last.
            EXPECT_NEAR(last_row.back().green, kept > 0 ? test_row(kept - 1).back().green : 0, 0.005);

            ASSERT_TRUE(open(*resumed, Open_Mode::Append));
            write_rows(*resumed, kept, height);
            EXPECT_EQ(samples(reader), whole);
            EXPECT_EQ(workspace.shell("ls").output, "out\n");
        }
    }
}

TEST_F(Output_File, AWindowIsContinuedFromItsOrigin)
{
    for (const char type : {'t', 'n'})
        for (const int end : {2, 4}) {
            const auto handle = start_run(type);
            run_state.picture.first_column = 9;
            run_state.picture.first_line = 2;
            run_state.picture.alpha = true;
            ASSERT_TRUE(open(*handle, Open_Mode::New));
            write_rows(*handle, 2, end);

            const auto resumed = start_run(type);
            ASSERT_TRUE(open(*resumed, Open_Mode::Continue));
            EXPECT_EQ(read_back(*resumed), Read_Result::End);
            // next_row counts in rows of the whole picture, not of the file: two rows written from
            // row 2 on give 4.
            EXPECT_EQ(resumed->next_row, end) << type;
            EXPECT_EQ(resumed->first_column, 9);
            EXPECT_EQ(run_state.continued.alpha, true);
            // A continued trace appends to what it has read back, which finishes the encoder that the reading began.
            ASSERT_TRUE(open(*resumed, Open_Mode::Append));
            resumed->Close();
        }
}

TEST_F(Output_File, TellsDamagedRowsFromUnknownFiles)
{
    // An 18-byte header for run-length coded true colour, 2 by 2 pixels of 24 bits, top row first.
    const std::string targa = "\0\0\x0A\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\x20"s;
    // A file that ends inside a row yields End and the whole rows before it, whereas a packet that
    // runs past the row is Damaged: \201 is a run of 2, which fills a row here, and \202 a run of
    // 3. In the first case a single byte after 255 ends the header, so the blanks that follow are
    // the three bytes of a pixel.
    const struct {
        char type;
        std::string file;
        std::optional<Read_Result> result;
        int rows = 0;
    } cases[] = {
        {'p', "P6\n# note\n1 2\n255\n \n ", Read_Result::End, 1},
        {'p', "P6 1 1 255 abcdef", Read_Result::End, 1},
        {'p', "P6 1 2 255 abcd", Read_Result::End, 1},
        {'p', "P6 0 2 255 ", {}},
        {'p', "P6 222222225 2 255 abc", {}},
        {'p', "P6 1 2 15 ", {}},
        {'p', "P3 1 2 255 ", {}},
        {'t', targa + "\201abc\200abc", Read_Result::End, 1},
        {'t', targa + "\202abc", Read_Result::Damaged},
        {'t', targa + "\001abcde", Read_Result::End},
        {'t', targa + "\201abc\203abc", Read_Result::Damaged, 1},
        {'t', targa.substr(0, 17), {}},
        {'t', std::string(targa).replace(12, 1, 1, '\0'), {}},
        {'t', std::string(targa).replace(16, 1, 1, '\x10'), {}},
        {'n', "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        workspace.write("out", c.file);
        const auto handle = start_run(c.type);
        ASSERT_EQ(open(*handle, Open_Mode::Continue), c.result.has_value());
        if (c.result) {
            EXPECT_EQ(read_back(*handle), c.result);
            EXPECT_EQ(handle->next_row, c.rows);
        } else {
            // A refused file must not have replaced the picture size of the run.
            EXPECT_EQ(run_state.picture.width, WIDTH);
        }
        handle->Close();
        EXPECT_EQ(workspace.read("out"), c.file);
    }
}

TEST_F(Output_File, AFullDiskOnTheWayOutDoesNotStartTheWayOutAgain)
{
    const auto fail_twice = [&] {
        output_handle = start_run('n');
        // Each run of this command leaves one more file, and files outlast the child process of
        // EXPECT_EXIT, so counting them afterwards tells how often the command ran.
        settable_options().shellouts[FATAL_ERROR].command = "mktemp " + workspace.path("ran.XXX").string();
        ASSERT_TRUE(open(*output_handle, Open_Mode::New));
        // The device opens normally but fails on writing, so finishing the picture raises a second
        // error while the first is being handled.
        output_handle->stream = std::fopen("/dev/full", "w");
        Fatal_Error("The first error.");
    };
    EXPECT_EXIT(fail_twice(), testing::ExitedWithCode(1), "The first error.*Error writing PNG file");
    EXPECT_EQ(workspace.shell("ls ran.* | wc -l").output, "1\n");
}

TEST_F(Output_File, APngThatCannotBeContinuedIsSetAside)
{
    for (const std::string maker : {"ppmmake red 4 4 | pnmtopng", "pgmnoise 9 9 | pnmtopng -force -interlace",
                                    "pbmmake 4 4 | pnmtopng", "echo text"}) {
        // The file set aside is named after scene_name; it is removed here so that each maker
        // starts without one.
        workspace.shell("rm -f scene.tpn; " + maker + " > out");
        const std::string file = workspace.read("out");
        const auto handle = start_run('n');
        EXPECT_FALSE(open(*handle, Open_Mode::Continue)) << maker;
        handle->Close();
        EXPECT_EQ(workspace.read("scene.tpn"), file);
    }
}

} // namespace
} // namespace halcyra
