/*
 * Puts text on the screen by writing cells straight into the memory of the active page, while the
 * BIOS holds the cursor and the page shown. text_puts gathers characters in a Line_Writer, which
 * starts at the BIOS cursor, writes whole runs and sets the cursor once at the end. Window
 * positions become addresses in run_address, which the reading and writing of cells go through.
 * The settings live in one shared console object, and text_init must fill it before anything else
 * here is used.
 */
#include "platform/dos/console.h"

#include "platform/dos/protected_mode.h"
#include "platform/pc/machine.h"

#include <utility>

namespace halcyra {
namespace {

struct Console {
    int active_page = 0, visual_page = 0;
    Cell_Rectangle window{};
    int screen_columns = 0, screen_rows = 0;
    // page_memory is text_memory plus the offset of the active page, and is what run_address
    // counts from.
    Address text_memory = 0, page_memory = 0;
    std::uint8_t attribute = Cell().attribute;
    Cell fill;
    bool wrap = true;
} console;

/// Room for the widest row that the BIOS can report.
using Row_Buffer = std::array<Cell, 256>;

Far_Address bios_datum(std::uint32_t offset)
{
    return {pm_get_bios_selector(), offset};
}

void show_page(int page)
{
    // The function number goes in AH and the page in AL.
    pm_int386(VIDEO_BIOS, {.eax = word_of(high_byte(SELECT_PAGE), page)});
}

/// None unless `count` cells from there on lie on the screen.
std::optional<Address> run_address(int x, int y, std::size_t count)
{
    // Turns window positions into screen positions. Only the screen's edges are tested, not the
    // window's, and a run that crosses one is refused whole, not cut. In 80 columns, row 2 and
    // column 5 make cell 165.
    const int column = console.window.left + x, row = console.window.top + y;
    if (column < 0 || column + static_cast<int>(count) > console.screen_columns || row < 0
        || row >= console.screen_rows)
        return std::nullopt;
    return console.page_memory + static_cast<Address>(sizeof(Cell) * (row * console.screen_columns + column));
}

void read_run(int x, int y, std::span<Cell> cells)
{
    if (const auto address = run_address(x, y, cells.size()))
        pc().read(*address, std::as_writable_bytes(cells));
}

void write_run(int x, int y, std::span<const Cell> cells)
{
    if (const auto address = run_address(x, y, cells.size()))
        pc().write(*address, std::as_bytes(cells));
}

/// Moves a rectangle's cells, beginning with the rows that the others will land on.
void move_cells(Cell_Rectangle area, int right, int down)
{
    // Each row is read whole before it is written, so a sideways move may overlap itself.
    Row_Buffer buffer;
    const auto cells = std::span(buffer).first(area.width());
    for (int i = 0; i < area.height(); ++i) {
        // Moving rows 0 to 3 down by one copies row 3 first; starting with row 0 would overwrite
        // row 1 before it was read.
        const int y = down > 0 ? area.bottom - i : area.top + i;
        read_run(area.left, y, cells);
        write_run(area.left + right, y + down, cells);
    }
}

/// Collects the characters of a line, and writes them together.
class Line_Writer {
public:
    void put(char character)
    {
        switch (character) {
        case '\0': break;
        case '\b':
            // A character still waiting in the run is dropped unseen. One already written stays on
            // the screen, and only the position moves back, no further than column 0.
            if (length > 0)
                --length;
            else if (x > 0)
                --x;
            break;
        case '\n': line_feed(); break;
        case '\f':
            text_clear_window();
            // The waiting run is thrown away, as it would have been cleared anyway.
            x = y = length = 0;
            break;
        case '\r': carriage_return(); break;
        default: collect(character);
        }
    }

    void finish()
    {
        flush();
        text_gotoxy(x, y);
    }

private:
    void collect(char character)
    {
        run[length++] = {character, console.attribute};
        // The row ends as soon as its last column is filled, not when the next character comes.
        // With wrapping on, a text of exactly the window's width followed by a line feed therefore
        // leaves an empty row, and filling the bottom right cell scrolls.
        if (x + length < console.window.width())
            return;
        carriage_return();
        if (console.wrap)
            line_feed();
    }

    void flush()
    {
        write_run(x, y, std::span(run).first(length));
        x += std::exchange(length, 0);
    }

    void carriage_return()
    {
        flush();
        x = 0;
    }

    void line_feed()
    {
        // The run belongs to the old row, so it must be written before y changes.
        flush();
        if (++y < console.window.height())
            return;
        y = console.window.height() - 1;
        // In a window of one row this clears and moves the BIOS cursor to the start; the writer
        // keeps its own x and y, which finish sets again.
        text_scroll(Scroll::Up, 1);
    }

    int x = text_wherex(), y = text_wherey();
    Row_Buffer run;
    int length = 0;
};

} // namespace

void text_init()
{
    // Drops the former window, colours, fill and wrapping too.
    console = {};
    console.text_memory = pm_map_physical_near(text_is_mono() ? MONOCHROME_TEXT : COLOUR_TEXT, BANK_SIZE).value();
    console.screen_columns = pm_peek_byte(bios_datum(BIOS_COLUMNS));
    // The BIOS keeps the number of the last row, 24 for 25 rows.
    console.screen_rows = pm_peek_byte(bios_datum(BIOS_LAST_ROW)) + 1;
    console.window = {0, 0, console.screen_columns - 1, console.screen_rows - 1};
    text_set_visual_page(0);
    text_set_active_page(0);
    text_set_cursor_shape(Cursor_Shape::Underline);
}

bool text_is_mono()
{
    return pm_peek_byte(bios_datum(BIOS_VIDEO_MODE)) == MONOCHROME_TEXT_MODE;
}

void text_set_active_page(int page)
{
    console.page_memory = console.text_memory;
    if (text_is_mono())
        return;
    // The BIOS tells where a page lies only while it shows it.
    show_page(console.active_page = page);
    console.page_memory += pm_peek_word(bios_datum(BIOS_PAGE_OFFSET));
    // Puts back the page that the user was looking at.
    show_page(console.visual_page);
}

void text_set_visual_page(int page)
{
    if (!text_is_mono())
        show_page(console.visual_page = page);
}

void text_set_cursor_shape(Cursor_Shape shape)
{
    const std::uint16_t underline = text_is_mono() ? 0x0B0C : 0x0607, block = text_is_mono() ? 0x000E : 0x0007;
    pm_int386(VIDEO_BIOS, {.eax = SET_CURSOR_SHAPE, .ecx = shape == Cursor_Shape::Block ? block : underline});
}

void text_window(Cell_Rectangle area)
{
    console.window = {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, console.screen_columns - 1),
                      std::min(area.bottom, console.screen_rows - 1)};
    text_gotoxy(0, 0);
}

void text_gotoxy(int x, int y)
{
    // One coordinate past the window sends both beyond the screen's edges, where the cursor cannot
    // be seen.
    if (x >= console.window.width() || y >= console.window.height()) {
        x = console.screen_columns;
        y = console.screen_rows;
    }
    pm_int386(VIDEO_BIOS,
              {.eax = SET_CURSOR_POSITION,
               .ebx = word_of(console.active_page, 0),
               .edx = word_of(console.window.top + y, console.window.left + x)});
}

int text_wherex()
{
    // The BIOS keeps two bytes for each page, column first and then row, in screen positions.
    return pm_peek_byte(bios_datum(BIOS_CURSORS + 2 * console.active_page)) - console.window.left;
}

int text_wherey()
{
    return pm_peek_byte(bios_datum(BIOS_CURSORS + 2 * console.active_page + 1)) - console.window.top;
}

void text_set_attr(std::uint8_t attribute)
{
    console.attribute = attribute;
}

void text_set_fill(Cell fill)
{
    console.fill = fill;
}

void text_set_wrap(bool wrap)
{
    console.wrap = wrap;
}

void text_puts(std::string_view text)
{
    Line_Writer writer;
    for (const char character : text)
        writer.put(character);
    writer.finish();
}

void text_clear_window()
{
    text_fill_rect({0, 0, console.window.width() - 1, console.window.height() - 1}, console.fill);
    text_gotoxy(0, 0);
}

void text_scroll(Scroll direction, int distance)
{
    const int right = console.window.width() - 1, bottom = console.window.height() - 1;
    const bool vertical = direction == Scroll::Up || direction == Scroll::Down;
    // A window of 25 rows can scroll by up to 24, which keeps one row; 25 leaves nothing to move.
    // Clearing also sends the cursor to the start, which the moves below do not.
    if (distance <= 0 || distance > (vertical ? bottom : right))
        return text_clear_window();
    switch (direction) {
    case Scroll::Up:
        // Scrolling 25 rows up by one moves rows 1 to 24 onto 0 to 23, then fills row 24.
        move_cells({0, distance, right, bottom}, 0, -distance);
        return text_fill_rect({0, bottom - distance + 1, right, bottom}, console.fill);
    case Scroll::Down:
        move_cells({0, 0, right, bottom - distance}, 0, distance);
        return text_fill_rect({0, 0, right, distance - 1}, console.fill);
    case Scroll::Left:
        move_cells({distance, 0, right, bottom}, -distance, 0);
        return text_fill_rect({right - distance + 1, 0, right, bottom}, console.fill);
    case Scroll::Right:
        move_cells({0, 0, right - distance, bottom}, distance, 0);
        return text_fill_rect({0, 0, distance - 1, bottom}, console.fill);
    }
}

void text_put_char_at(int x, int y, Cell cell)
{
    // Tests the window itself, because write_run would accept a cell outside it that is still on
    // the screen.
    if (x >= 0 && x < console.window.width() && y >= 0 && y < console.window.height())
        write_run(x, y, {&cell, 1});
}

void text_fill_rect(Cell_Rectangle area, Cell cell)
{
    // The area may be at most 256 cells wide, the length of the buffer.
    Row_Buffer buffer;
    buffer.fill(cell);
    for (int y = area.top; y <= area.bottom; ++y)
        write_run(area.left, y, std::span(buffer).first(area.width()));
}

void text_save_rect(Cell_Rectangle area, std::span<Cell> cells)
{
    // The cells lie row after row without gaps, so the span needs width times height of them. A
    // row that is not wholly on the screen leaves its part of the span unchanged.
    for (int i = 0; i < area.height(); ++i)
        read_run(area.left, area.top + i, cells.subspan(i * area.width(), area.width()));
}

void text_restore_rect(Cell_Rectangle area, std::span<const Cell> cells)
{
    for (int i = 0; i < area.height(); ++i)
        write_run(area.left, area.top + i, cells.subspan(i * area.width(), area.width()));
}

} // namespace halcyra
