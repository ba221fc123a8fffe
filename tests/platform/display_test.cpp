/*
 * Plots through the display code on a scripted PC and compares the picture that its card then
 * shows with the colours that went in. A test switches on a machine with a chosen chipset or VESA
 * controller, calls open with an adapter letter, a palette letter and an image size, plots, and
 * reads pc().picture(). The settings travel through the globals run_state, settable_options and
 * display, so options that shape the start are set before open. Tests that open a display several
 * times on one machine close it in between.
 */
#include "core/run_state.h"
#include "core/settable_options.h"
#include "platform/dos/display.h"

#include "platform/dos/adapter_detection.h"
#include "platform/dos/display_state.h"
#include "platform/dos/palettes.h"
#include "platform/scripted_pc.h"

#include <numeric>
#include <set>

namespace halcyra {
namespace {

using enum Adapter;
using testing::HasSubstr;
using Size = std::pair<int, int>;

/// Differs from row to row and from column to column, so that a pixel in the wrong place shows.
Channels gradient(int x, int y)
{
    return {(x + 3 * y) & 255, (4 * x + 5 * y) & 255, y & 255};
}

/// Channels at random from a seed, a quarter of them 0 and a quarter 255, the extremes that drive the clamps.
class Random_Channels {
public:
    int operator()()
    {
        seed = seed * 1103515245 + 12345;
        // Nine bits give 0 to 511: the first and second quarter become 0 and 255, and the upper
        // half gives any level, so 300 becomes 44.
        const int value = static_cast<int>(seed >> 16 & 511);
        return value < 128 ? 0 : value < 256 ? 255 : value - 256;
    }

private:
    // The fixed seed gives two generators the same channels, which lets a test repeat a picture
    // with a second one.
    std::uint32_t seed = 12345;
};

class Display : public Scripted_PC {
protected:
    // Without VESA, since detection puts a VESA controller before the chipset.
    void switch_on_with(Adapter chipset) { switch_on({.chipset = &chipset_of(chipset), .vbe = {}}); }

    // Fills run_state before Display_Init, which may put another adapter or palette in its place
    // when it detects or falls back.
    static void open(char adapter, char palette, Size image)
    {
        run_state.display_adapter = adapter;
        run_state.palette = palette;
        std::tie(run_state.picture.last_column, run_state.picture.last_line) = image;
        Display_Init(image.first, image.second);
    }

    static Size screen_size()
    {
        const Screen_Picture picture = pc().picture();
        return {picture.width, picture.height};
    }

    /// Draws the gradient over the whole screen, and returns the rows that do not show it.
    static std::set<int> wrong_rows(int tolerance)
    {
        const auto [width, height] = screen_size();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const auto [red, green, blue] = gradient(x, y);
                Display_Plot_Rect(x, y, x, y, red, green, blue);
            }
        const Screen_Picture picture = pc().picture();
        const auto alike = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
        std::set<int> rows;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                Channels expected = gradient(x, y);
                // The grey palette is expected to show green's level in all three channels.
                if (run_state.palette == 'G')
                    expected.fill(expected[1]);
                if (!std::ranges::equal(picture.at(x, y), expected, alike))
                    rows.insert(y);
            }
        return rows;
    }

    // True colour is exact. The 64 greys lie 4 apart and the levels of high colour about 8, hence
    // 3 and 7.
    static int tolerance_of(char palette) { return palette == 'T' ? 0 : palette == 'G' ? 3 : 7; }
    static const std::string& warnings() { return text_windows().warnings.history; }
};

TEST_F(Display, DetectsEveryChipsetWithoutHarmToTheText)
{
    for (const Adapter type : {Standard_VGA, Tseng_3000, Tseng_4000, ATT_VDC600, Oak, Video_7, Cirrus, Paradise,
                               Ahead_A, Ahead_B, Chips_And_Technologies, ATI, Everex, Trident}) {
        SCOPED_TRACE(adapter_name(type));
        switch_on_with(type);
        const auto top_row = pc().cells().rows[0];
        EXPECT_EQ(detect_svga_chipset(), type);
        EXPECT_EQ(display.has_512k, type != Standard_VGA && type != Cirrus);
        EXPECT_EQ(pc().cells().rows[0], top_row);

        switch_on({.chipset = &chipset_of(type), .vbe = Vbe_Configuration{.version = 0x102}});
        EXPECT_EQ(detect_svga_chipset(), VESA);
    }
}

TEST_F(Display, ReportsADetectionOnceAndRunsASmallCardUnchained)
{
    // A card of 256K and a palette of 24 bits cannot go together: the display comes up as adapter
    // 0 with palette 3, in a mode whose 360 * 480 = 172800 pixels fit.
    switch_on({.chipset = &chipset_of(Paradise), .vbe = {}, .video_memory = 256 << 10});
    open('?', 'T', {360, 480});
    EXPECT_THAT(text_windows().render_info.history,
                HasSubstr("Display detected: (9) Paradise SVGA Adapter, with < 512K RAM"));
    EXPECT_THAT(warnings(), HasSubstr("mode '2'='Simulated SVGA'"));
    EXPECT_EQ(host.clock, 5);
    EXPECT_EQ(run_state.display_adapter, '0');
    EXPECT_EQ(run_state.palette, '3');
    EXPECT_EQ(screen_size(), Size(360, 480));
}

TEST_F(Display, TellsATridentOnAnEverexBoardByItsBoardNumber)
{
    // The status answer carries the board number in edx. Its last digit is dropped, so 0x6782 is
    // read as 6780, and that makes the board a Trident.
    const Bios_Answer answer{EVEREX_GET_STATUS, {.eax = 0x70, .edx = 0x6782}};
    const Chipset board{.answers = {&answer, 1}};
    switch_on({.chipset = &board, .vbe = {}});
    EXPECT_EQ(detect_svga_chipset(), Trident);
    EXPECT_FALSE(display.has_512k);
    EXPECT_THAT(text_windows().render_info.history, HasSubstr("T6780"));
}

TEST_F(Display, ShowsAGradientAcrossTheBanksOfEveryModeOfEveryChipset)
{
    // Adapter E is not in this table, because its banks repeat and its rows could not all come out
    // right; it has a test of its own.
    const struct {
        char adapter, palette;
        std::vector<Size> modes;
    } cases[] = {
        {'1', 'G', {{320, 200}}},
        {'2', 'G', {{360, 480}}},
        {'3', 'G', {{640, 350}, {640, 480}, {800, 600}}},
        {'4', 'G', {{640, 350}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}}},
        {'4', 'H', {{320, 200}, {640, 350}, {640, 400}, {640, 480}, {800, 600}}},
        {'5', 'G', {{640, 400}}},
        {'6', 'G', {{640, 480}}},
        {'7', 'G', {{640, 480}}},
        {'8', 'G', {{360, 480}}},
        {'9', 'G', {{640, 480}}},
        {'A', 'G', {{640, 480}}},
        {'B', 'G', {{640, 480}}},
        {'C', 'G', {{640, 400}, {640, 480}}},
        {'D', 'G', {{640, 480}, {800, 600}, {1024, 768}}},
        {'F', 'G', {{640, 480}}},
        {'G', 'G', {{640, 480}}},
        {'G', 'H', {{640, 480}}},
        {'G', 'T', {{640, 480}, {800, 600}}},
        {'H', 'H', {{640, 480}}},
        {'I', 'H', {{640, 480}, {800, 600}}},
        {'I', 'T', {{640, 480}}},
    };
    for (const auto& [adapter, palette, modes] : cases)
        for (const Size& mode : modes) {
            SCOPED_TRACE(testing::Message() << adapter << palette << ' ' << mode.first << " x " << mode.second);
            open(adapter, palette, mode);
            EXPECT_EQ(screen_size(), mode);
            EXPECT_EQ(wrong_rows(tolerance_of(palette)).size(), 0);
            Display_Close();
        }
}

TEST_F(Display, ShowsARowOfOneColourAsARowOfMany)
{
    // Rows of one colour are all bytes alike only for white, and for a grey in true colour. The second row differs in
    // its last pixel, so that it is read pixel by pixel.
    constexpr Channels OTHER{10, 250, 130};
    const struct {
        char adapter, palette;
    } cases[] = {{'G', '3'}, {'G', 'H'}, {'G', 'T'}, {'I', 'T'}};
    for (const auto& [adapter, palette] : cases)
        for (const int level : {255, 96}) {
            SCOPED_TRACE(testing::Message() << adapter << palette << ' ' << level);
            open(adapter, palette, {640, 480});
            Display_Plot_Rect(0, 0, 639, 479, level, level, level);
            Display_Plot_Rect(639, 1, 639, 1, OTHER[0], OTHER[1], OTHER[2]);
            const Screen_Picture picture = pc().picture();
            EXPECT_NE(picture.at(639, 1), picture.at(0, 1));
            // Row 409 is cut by a bank border: 4 * 65536 / 640 = 409.6, and with more bytes to a
            // pixel the border falls at the same place, as 8 * 65536 / 1280 for two.
            for (const int y : {0, 2, 409, 479})
                for (const int x : {0, 1, 638, 639})
                    EXPECT_EQ(picture.at(x, y), picture.at(0, 1)) << x << ", " << y;
            Display_Close();
        }
}

// What goes into bank 4 lands in bank 0. Rows 0 to 70 are thus overwritten by the end of the
// picture, and rows 409 to 479 miss their pixels, 71 rows each.
TEST_F(Display, TheFifthBankOfAnEverexIsItsFirst)
{
    open('E', 'G', {640, 480});
    const std::set<int> rows = wrong_rows(3);
    // Bank 4 begins in row 409 and holds 70.4 rows.
    EXPECT_EQ(rows.size(), 71 + 71);
    EXPECT_EQ(*rows.upper_bound(70), 409);
}

TEST_F(Display, ForgetsTheBankOfTheFrameBefore)
{
    // An image of one row lies within one bank, which is not the first.
    for (int frame = 0; frame < 2; ++frame) {
        open('9', '3', {400, 1});
        EXPECT_EQ(pc().picture().at(320, 239), (Screen_Colour{255, 255, 255})) << frame;
        Display_Close();
    }
}

TEST_F(Display, CopesWithVesaControllersOfEveryKind)
{
    // A controller that says more than there is room for: 300 modes and a name of 2006 characters.
    // It comes last in the loop, so the checks after the loop are about it, with the version held
    // to 0x102 and the list to 127 modes.
    Vbe_Configuration verbose{.version = 0x300, .oem_string = "vortex" + std::string(2000, '!')};
    verbose.modes.resize(300, {0x200, {8, 8}});
    // Granules of 4K and 32K need several steps to move the window by 64K. Attributes of 3 mark
    // window A as readable but not writable. The version 1.0 controller does not describe its
    // colour fields.
    for (const Vbe_Configuration& vbe :
         {Vbe_Configuration{.granularity = 4}, Vbe_Configuration{.granularity = 32, .window_a_attributes = 3},
          Vbe_Configuration{.version = 0x100, .describes_fields = false}, verbose}) {
        switch_on({.vbe = vbe});
        open('0', 'H', {320, 200});
        EXPECT_EQ(display.mode.bits_per_pixel, 16);
        EXPECT_EQ(wrong_rows(7).size(), 0);
    }
    EXPECT_EQ(display.vbe_version, 0x102);
    EXPECT_EQ(display.mode_list.size(), 127);
}

TEST_F(Display, ChoosesTheSmallestVesaModeThatHoldsTheImage)
{
    Vbe_Configuration vbe{
        .modes = {{0x100, {640, 400}}, {0x101, {640, 480}}, {0x103, {800, 600}}, {0x105, {1024, 768}}}};
    // 320 x 200 is shown in its own size although the list lacks it. 400 x 300 goes to 640 x 480
    // although 640 x 400 is offered, and an image larger than any mode gets the largest.
    const std::pair<Size, Size> cases[] = {{{320, 200}, {320, 200}},
                                           {{400, 300}, {640, 480}},
                                           {{641, 100}, {800, 600}},
                                           {{800, 600}, {800, 600}},
                                           {{1280, 1024}, {1024, 768}}};
    for (std::size_t order = 0; order < vbe.modes.size(); ++order) {
        // Each turn puts another mode first, so the choice cannot rest on the order of the list.
        std::ranges::rotate(vbe.modes, vbe.modes.begin() + 1);
        for (const auto& [image, screen] : cases) {
            switch_on({.vbe = vbe});
            open('0', '3', image);
            EXPECT_EQ(screen_size(), screen);
        }
    }
}

TEST_F(Display, FallsBackOrStaysOffWhenThereIsNoMode)
{
    open('Z', 'H', {640, 480});
    EXPECT_THAT(warnings(), HasSubstr("mode 'Z'=''"));
    EXPECT_EQ(screen_size(), Size(320, 200));

    // The controller offers one mode, and it is not in true colour, so the display falls back to
    // 320 x 200 with palette 3.
    switch_on({.vbe = Vbe_Configuration{.modes = {{0x101, {640, 480}}}}});
    open('G', 'T', {640, 480});
    EXPECT_THAT(warnings(), HasSubstr("Could not find appropriate VESA mode."));
    EXPECT_EQ(screen_size(), Size(320, 200));
    EXPECT_EQ(run_state.palette, '3');

    // A 64K bank has to be a whole number of granules. 64 is not a multiple of 48 or 128, and 0
    // gives no size at all, so the display stays off and a plot must leave the card in text mode.
    for (const std::uint16_t granularity : {0, 48, 128}) {
        switch_on({.vbe = Vbe_Configuration{.granularity = granularity}});
        open('0', '3', {640, 480});
        Display_Plot(1, 1, 255, 255, 255);
        EXPECT_THAT(warnings(), HasSubstr("Could not set graphics mode."));
        EXPECT_FALSE(display.display_on || pc().card.shows_graphics());
    }
}

TEST_F(Display, EndsTheProgramWithoutAHighColourDacOrATransferBuffer)
{
    // EXPECT_EXIT runs its statement in a child process, so the machine installed there does not
    // replace the fixture's.
    EXPECT_EXIT(
        {
            install_machine(system_host(), {.chipset = &chipset_of(Tseng_3000)});
            Platform_Init();
            open('4', 'H', {640, 480});
        },
        testing::ExitedWithCode(1), "High Color Palette Option Unavailable");
    switch_on({.failing_dpmi_services = {ALLOCATE_DOS_BLOCK}});
    EXPECT_EXIT(open('0', '3', {640, 480}), testing::ExitedWithCode(1), "^$");
}

TEST_F(Display, CentresOrShrinksEachAxisOutlinesTheWindowAndClips)
{
    constexpr Screen_Colour NOTHING{}, OUTLINE{255, 255, 255}, WINDOW{0, 255, 0};
    // Set before open, which draws the outline of the window from them.
    run_state.picture.first_column = 100;
    run_state.picture.first_line = 10;
    open('I', 'T', {800, 240});
    // Three of these just miss the screen: the image starts at row 120, so y = 360 would be row
    // 480 and y = -121 row -1, and x = 800 shrinks to column 640.
    for (const auto& [x, y] : {Size{800, 5}, Size{-10, 5}, Size{5, 360}, Size{5, -121}, Size{5, 100'000}})
        Display_Plot(x, y, 1, 2, 3);
    const Screen_Picture picture = pc().picture();
    EXPECT_EQ(picture.at(0, 119), NOTHING);
    EXPECT_EQ(picture.at(0, 120), OUTLINE);
    EXPECT_EQ(picture.at(639, 120), OUTLINE);
    EXPECT_EQ(picture.at(79, 130), NOTHING);
    EXPECT_EQ(picture.at(80, 130), WINDOW);
    EXPECT_EQ(picture.at(639, 359), WINDOW);
    EXPECT_EQ(std::ranges::count(picture.pixels, 0x010203), 0);
}

TEST_F(Display, DithersToTheRightAverageEvenInAVeryWideMode)
{
    constexpr Channels COLOUR{128, 53, 203};
    for (const char palette : {'3', 'H'}) {
        switch_on({.vbe = Vbe_Configuration{.modes = {{0x180, {4000, 200}}, {0x181, {4000, 200, 16, FIELDS_565}}}}});
        open('0', palette, {400, 20});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 400; ++x)
                Display_Plot(x, y, COLOUR[0], COLOUR[1], COLOUR[2]);
        const Screen_Picture picture = pc().picture();
        for (int channel = 0; channel < 3; ++channel) {
            std::multiset<int> levels;
            // The 400 columns are centred in 4000, from 1800 to 2199, and the 20 rows from 90 to
            // 109.
            for (int x = 1800; x < 2200; ++x)
                levels.insert(picture.at(x, 100)[channel]);
            EXPECT_NEAR(std::accumulate(levels.begin(), levels.end(), 0.0) / 400, COLOUR[channel], 7) << palette;
            // More than one level shows that the colour was dithered. Red and green in high colour
            // may come out as one level.
            EXPECT_TRUE(*levels.begin() < *levels.rbegin() || (palette == 'H' && channel < 2)) << palette << channel;
        }
    }
}

/// The 3-3-2 error diffusion by its definition, worked out in plain arithmetic, one pixel after another.
class Plain_Cube_Diffusion {
public:
    // Two columns more than the width, because column x is kept at x + 1 and spreads to its
    // neighbours on both sides.
    explicit Plain_Cube_Diffusion(int width) : errors{Errors(width + 2), Errors(width + 2)} {}

    // Clears what row y will hand on to the next. In one field y goes up by 2, so the row's own
    // slot still holds errors of the row two above; they are cleared too, and errors then travel
    // along the row alone.
    void start_row(int y, bool one_field)
    {
        std::ranges::fill(errors[~y & 1], Channels{});
        if (one_field)
            std::ranges::fill(errors[y & 1], Channels{});
    }

    std::uint32_t index(int x, int y, const Channels& colour)
    {
        constexpr std::array<std::array<int, 3>, 3> AXES{{{36, 7, 5}, {36, 7, 2}, {84, 3, 0}}};
        auto& row = errors[y & 1];
        auto& next_row = errors[~y & 1];
        std::uint32_t index = 0;
        for (int channel = 0; channel < 3; ++channel) {
            const auto [step, top, position] = AXES[channel];
            const int wanted = colour[channel] + row[x + 1][channel];
            const int level = std::clamp((wanted + step / 2) / step, 0, top);
            // For a wanted 128 in red, (128 + 18) / 36 gives level 4, shown as 4 * 255 / 7 = 145,
            // and the residual is -17. Its shares are -7, -1, -5 and -3.
            const int residual = wanted - level * 255 / top;
            const auto add = [&](int& error, int weight) {
                // Each share wraps to 8 bits and the sum to 16, which matters once the errors have
                // grown: a residual of 300 gives 7 * 300 / 16 = 131, kept as -125.
                error = static_cast<std::int16_t>(error + static_cast<std::int8_t>(weight * residual / 16));
            };
            // 7 goes to the next pixel, 1 to the one before it in the same row, 5 straight down
            // and 3 down to the right. The 1 is read again only if that earlier pixel is plotted
            // once more before the next row starts.
            add(row[x + 2][channel], 7);
            add(row[x][channel], 1);
            add(next_row[x + 1][channel], 5);
            add(next_row[x + 2][channel], 3);
            index |= static_cast<std::uint32_t>(level << position);
        }
        return index;
    }

private:
    using Errors = std::vector<Channels>;
    std::array<Errors, 2> errors;
};

TEST_F(Display, DiffusesTheErrorsOfTheCubeExactlyByItsDefinition)
{
    // A pixel plotted four times over spreads its errors as often, and they grow beyond the values whose steps are
    // looked up.
    Random_Channels channel;
    for (const auto& [one_field, plots] : {std::pair{false, 1}, {true, 1}, {false, 4}}) {
        switch_on();
        settable_options().field_render = one_field;
        open('1', '3', {320, 200});
        Plain_Cube_Diffusion plain(320);
        int differences = 0;
        for (int y = 0; y < 200; y += one_field ? 2 : 1) {
            for (int x = 0; x < 320; ++x) {
                const Channels colour{channel(), channel(), channel()};
                std::uint32_t index = 0;
                for (int plot = 0; plot < plots; ++plot) {
                    if (x == 0)
                        plain.start_row(y, one_field);
                    Display_Plot(x, y, colour[0], colour[1], colour[2]);
                    index = plain.index(x, y, colour);
                }
                differences += pc().peek(GRAPHICS_WINDOW + y * 320 + x) != index;
            }
        }
        EXPECT_EQ(differences, 0) << one_field << plots;
        Display_Close();
    }
}

TEST_F(Display, PlotsARowAtOnceAsItsPixelsOneByOne)
{
    struct Case {
        char adapter, palette;
        Size image;
        int first_column = 0, x = 0; ///< where the image's rows begin, and where a row that is plotted begins
        bool one_field = false;
    };
    const Case cases[] = {
        {'1', '3', {320, 200}},               // VGA
        {'0', '3', {640, 480}},               // rows that cross a bank
        {'0', '3', {500, 300}},               // centred
        {'0', '3', {640, 480}, 100, 0},       // from the left edge, with diffusion that starts at column 100
        {'0', '3', {640, 480}, 100, 250},     // from the middle
        {'0', '3', {640, 480}, 0, 0, true},   // one field
        {'0', 'G', {640, 480}},               // grey, without diffusion
        {'0', '0', {800, 600}},               // hues, without diffusion
        {'7', '3', {640, 480}},               // a chipset's banks
        {'0', 'H', {640, 480}},               // high colour
        {'0', 'H', {640, 480}, 100, 0, true}, // high colour in one field, from the left edge
        {'0', 'T', {640, 480}},               // 24 bits, with pixels across banks
        {'0', 'T', {800, 600}},               // 32 bits
        {'2', '3', {320, 240}},               // planes
        {'7', '3', {800, 600}},               // a shrunk image
    };
    for (const Case& c : cases) {
        std::array<std::vector<Screen_Pixel>, 2> pictures;
        for (const bool at_once : {false, true}) {
            switch_on();
            run_state.picture.first_column = c.first_column;
            settable_options().field_render = c.one_field;
            open(c.adapter, c.palette, c.image);
            Random_Channels channel;
            // Rows run on beyond the image, as a row read back from a file may, and beyond the screen.
            for (int y = 0; y < c.image.second; y += c.one_field ? 2 : 1) {
                // The row reaches 700 pixels past the image's right edge, whatever column it
                // starts at.
                std::vector<Display_Colour> row(c.image.first + 700 - c.x);
                for (Display_Colour& colour : row)
                    colour = {channel(), channel(), channel()};
                if (at_once)
                    Display_Plot_Row(c.x, y, row);
                else
                    for (int x = c.x; const auto& [red, green, blue] : row)
                        Display_Plot(x++, y, red, green, blue);
            }
            pictures[at_once] = pc().picture().pixels;
            Display_Close();
        }
        EXPECT_EQ(pictures[0], pictures[1]) << c.adapter << c.palette << ' ' << c.image.first << ' ' << c.x;
    }
}

TEST_F(Display, DithersOneFieldOrAShrunkImageAsFinelyAsAnyOther)
{
    // STEPS is one step of the cube rounded up: 255 / 7 = 36.4 and 255 / 3 = 85. A dithered
    // channel may take either level next to its colour but none further away.
    constexpr Channels COLOUR{20, 130, 230}, STEPS{37, 37, 85};
    // A field of an image that fits shows every other row; a shrunk image covers every row of the screen, and a shrunk
    // field some of them. Whole rows are plotted, as a file's are when they are shown again, also beyond the columns
    // that are traced.
    for (const auto& [image, one_field, traced_columns] : {std::tuple{Size{320, 200}, true, 320},
                                                           {Size{1000, 800}, false, 1000},
                                                           {Size{1000, 800}, true, 1000},
                                                           {Size{400, 300}, true, 400},
                                                           {Size{1000, 800}, false, 500}}) {
        switch_on();
        settable_options().field_render = one_field;
        open('1', '3', image);
        // Changed after open, so that in the last case 500 of the 1000 columns are traced while
        // whole rows are plotted.
        run_state.picture.last_column = traced_columns;
        for (int y = 0; y < image.second; y += one_field ? 2 : 1)
            for (int x = 0; x < image.first; ++x)
                Display_Plot(x, y, COLOUR[0], COLOUR[1], COLOUR[2]);
        const Screen_Picture picture = pc().picture();
        int strays = 0, flat_rows = 0;
        for (int y = 0; y < picture.height; ++y) {
            // Not the black where nothing is plotted, nor the white of the outline
            std::vector<Screen_Colour> shown;
            for (int x = 0; x < picture.width; ++x)
                if (const Screen_Colour colour = picture.at(x, y);
                    colour != Screen_Colour{0, 0, 0} && colour != Screen_Colour{255, 255, 255})
                    shown.push_back(colour);
            if (shown.empty())
                continue;
            // The colour lies between the cube's levels, so no row that is dithered is one colour.
            flat_rows +=
                std::ranges::all_of(shown, [&](const Screen_Colour& colour) { return colour == shown.front(); });
            for (const Screen_Colour& colour : shown)
                for (int channel = 0; channel < 3; ++channel)
                    strays += std::abs(colour[channel] - COLOUR[channel]) > STEPS[channel];
        }
        EXPECT_EQ(strays, 0) << image.first << one_field;
        EXPECT_EQ(flat_rows, 0) << image.first << one_field;
        Display_Close();
    }
}

TEST_F(Display, EveryEntryOfThePalettesShowsAColourThatMapsBackToIt)
{
    for (const char palette : {'3', 'G', '0'}) {
        switch_on();
        open('1', palette, {320, 200});
        const int entries = palette == 'G' ? 64 : 256;
        // Entry n goes straight into pixel n of the top row, past the plotting code, so the card
        // shows the palette's own colours.
        for (int index = 0; index < entries; ++index)
            pc().poke(GRAPHICS_WINDOW + index, index);
        const Screen_Picture picture = pc().picture();
        for (int index = 0; index < entries; ++index) {
            const auto [red, green, blue] = picture.at(index, 0);
            const int found = palette_index({red, green, blue});
            // A hue's entry lies on the edge of its range, and half saturation on that of its band.
            if (palette == '0' && index % 64 != 0) {
                EXPECT_NEAR(found % 64, index % 64, 1) << index;
                EXPECT_EQ(found / 128, index / 128) << index;
            } else {
                EXPECT_EQ(found, index) << palette;
            }
        }
    }
    EXPECT_EQ(palette_index({255, 0, 0}), 255);
    // The hue palette is still open from the loop. Green is a third of the way round the hues, and
    // 64 / 3 gives 21.
    EXPECT_EQ(palette_index({150, 255, 150}), 128 + 21);
}

TEST_F(Display, PlotsThePixelsHeldBackJustBeforeEachRepaint)
{
    open('0', '3', {20, 20});
    // Static, because the callback is a lambda that captures nothing and has no other way to the
    // host and the log.
    static const Scripted_Host* watched;
    static std::vector<int> pictures_at_plots;
    watched = &host;
    pictures_at_plots.clear();
    Display_Hold_Pixels([] {
        pictures_at_plots.push_back(watched->pictures);
        Display_Plot(5, 5, 255, 255, 255);
    });
    // The clock moves a millisecond at each check, a second in all, which must bring at least five
    // repaints.
    for (int pixel = 0; pixel < 1000; ++pixel, host.clock += 1e-3)
        Check_User_Abort();
    const auto settled = [] {
        for (int pixel = 0; pixel < 1000; ++pixel)
            Check_User_Abort();
        return pictures_at_plots.size();
    };
    // The first call uses up a repaint that may still be due; the second finds the clock standing
    // and must add none.
    const auto plots = settled();
    EXPECT_GE(plots, 5u);
    EXPECT_EQ(settled(), plots) << "while the clock stands, no repaint is due";
    EXPECT_TRUE(std::ranges::adjacent_find(pictures_at_plots, [](int before, int after) { return after != before + 1; })
                == pictures_at_plots.end())
        << "one repaint follows every plot";
    EXPECT_GT(host.pictures, pictures_at_plots.back());
    // As when a trace is aborted in the middle of a row
    const int pictures = host.pictures;
    Display_Close();
    ASSERT_EQ(pictures_at_plots.size(), plots + 1) << "the pixels still held are plotted as the display closes";
    EXPECT_EQ(pictures_at_plots.back(), pictures);
    EXPECT_EQ(host.pictures, pictures + 1) << "and shown";
    EXPECT_EQ(display.plot_held_pixels, nullptr);
}

TEST_F(Display, BeepsAndWaitsOnlyAfterTheLastFrameOrAnAbort)
{
    // Frame 1 of 2 goes by without a sound, frame 2 is the last, and an abort counts like the
    // last.
    for (const auto& [frame, aborted, waits] : {std::tuple{1, false, false}, {2, false, true}, {1, true, true}}) {
        switch_on();
        open('0', '3', {20, 20});
        settable_options().Pause_When_Done = true;
        run_state.frame_number = frame;
        settable_options().final_frame = 2;
        run_state.user_abort = aborted;
        Display_Finished();
        EXPECT_EQ(host.printed, waits ? "\a\a" : "");
        EXPECT_EQ(host.screens_at_waits.size(), waits);
        // Here waits counts as 0 or 1: waiting shows the picture once, and closing adds one more.
        EXPECT_EQ(host.pictures, waits);
        Display_Close();
        EXPECT_EQ(host.pictures, waits + 1) << "however quick a frame is, it is shown once it is whole";
    }
}

} // namespace
} // namespace halcyra
