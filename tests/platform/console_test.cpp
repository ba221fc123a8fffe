/*
 * Drives the text window functions on a scripted PC and compares the characters its screen then
 * shows. For the first three tests the fixture opens a 4 x 3 window inside a screen full of '#';
 * they write or scroll there, and small_window reads the rows back, checking the margin on the
 * way.
 */
#include "platform/dos/console.h"

#include "platform/scripted_pc.h"

namespace halcyra {
namespace {

class Console : public Scripted_PC {
protected:
    /// A window of 4 x 3 cells, with a margin of '#' that nothing may touch.
    static void open_small_window()
    {
        // The margin is laid before the small window opens, since nothing written through that
        // window may reach it.
        text_window(WHOLE_SCREEN);
        text_fill_rect(WHOLE_SCREEN, {'#'});
        text_window({1, 1, 4, 3});
        text_set_fill({'.'});
        text_clear_window();
    }

    static std::string small_window()
    {
        const Text_Screen screen = pc().cells();
        EXPECT_EQ(std::ranges::count(screen_text(screen), '#'), 80 * 25 - 12);
        return row_text(screen, 1, 1, 4) + '|' + row_text(screen, 2, 1, 4) + '|' + row_text(screen, 3, 1, 4);
    }
};

TEST_F(Console, ObeysControlCharactersWrapsAndScrolls)
{
    // The twelfth letter fills the last cell and wraps at once, which scrolls the window by a row.
    // Without wrapping, text starts again at the left of the same row, so abcdef becomes efcd.
    const struct {
        std::string text, window;
        Cell_Position cursor;
        bool wrap = true;
    } cases[] = {
        {"ab\nc", "ab..|..c.|....", {3, 1}},         {"abcd", "abcd|....|....", {0, 1}},
        {"abcdefghijkl", "efgh|ijkl|....", {0, 2}},  {"abc\b\bx", "ax..|....|....", {2, 0}},
        {"ab\r\bx", "xb..|....|....", {1, 0}},       {"a\nb\fc\t\a", "c○•.|....|....", {3, 0}},
        {"abcdef", "efcd|....|....", {2, 0}, false},
    };
    for (const auto& [text, window, cursor, wrap] : cases) {
        open_small_window();
        text_set_wrap(wrap);
        text_puts(text);
        EXPECT_EQ(small_window(), window) << text;
        EXPECT_EQ((Cell_Position{text_wherex(), text_wherey()}), cursor) << text;
    }
}

TEST_F(Console, ScrollsInEveryDirection)
{
    // Distance 3 is the whole height, and 0 clears the window too.
    const std::tuple<Scroll, int, std::string> cases[] = {
        {Scroll::Up, 2, "ijk.|....|...."},    {Scroll::Down, 1, "....|abcd|efgh"}, {Scroll::Left, 1, "bcd.|fgh.|jk.."},
        {Scroll::Right, 3, "...a|...e|...i"}, {Scroll::Up, 3, "....|....|...."},   {Scroll::Left, 0, "....|....|...."},
    };
    for (const auto& [direction, distance, window] : cases) {
        open_small_window();
        text_puts("abcdefghijk");
        text_scroll(direction, distance);
        EXPECT_EQ(small_window(), window);
    }
}

TEST_F(Console, WritesNothingOutsideTheWindow)
{
    open_small_window();
    text_put_char_at(4, 0, {'x'});
    text_gotoxy(0, 3);
    EXPECT_GT(text_wherex(), 4);
    text_puts("x");
    EXPECT_EQ(small_window(), "....|....|....");
    // A page of 80 x 25 cells takes 4000 bytes; those behind it must stay 0.
    for (Address address = COLOUR_TEXT + 4000; address < COLOUR_TEXT + 5000; ++address)
        ASSERT_EQ(pc().peek(address), 0);
}

TEST_F(Console, WritesToAHiddenPageAndOnAMonochromeAdapter)
{
    text_set_active_page(2);
    text_window(WHOLE_SCREEN);
    text_puts("later");
    EXPECT_EQ(row_text(pc().cells(), 0, 0, 4), "╔════");
    text_set_visual_page(2);
    EXPECT_EQ(row_text(pc().cells(), 0, 0, 4), "later");
    EXPECT_EQ(pc().cells().cursor, (Cell_Position{5, 0}));

    switch_on({.monochrome = true});
    // 0xC9 is the corner of the frame, ╔, in the PC's character set.
    EXPECT_EQ(pc().peek(MONOCHROME_TEXT), 0xC9);
    EXPECT_EQ(pc().peek(BIOS_DATA + BIOS_CURSOR_SHAPE, 2), 0x0B0C);
}

} // namespace
} // namespace halcyra
