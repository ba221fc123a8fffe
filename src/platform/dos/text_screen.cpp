/*
 * Writes messages to text windows that share one area of the screen, and keeps their histories.
 * Window_Write opens a window on its first text, activates it if another was active, records the
 * text and shows it. The state is in `windows`, which Init_Text_Windows or the first call of
 * text_windows creates; the other functions use it unchecked. Each window keeps its own cursor,
 * and show sets area, attribute and cursor anew for every text.
 */
#include "platform/dos/text_screen.h"

#include "platform/pc/machine.h"

namespace halcyra {
namespace {

/// The bottom row of the area that the windows have in common, counted from its top.
constexpr int LAST_SHARED_ROW = 20;
// Rows 2 to 22 are 21 rows, so the last is row 20 from the top.
constexpr Cell_Rectangle SHARED_AREA{1, 2, 78, 22};
// Two columns go to the slashes around a title, which leaves three between tabs.
constexpr int TAB_SPACING = 5;

std::optional<Text_Windows> windows;

void draw_frame()
{
    const auto line = [](char character) { return Cell{character, FRAME_LINE.attribute}; };
    const auto [left, top, right, bottom] = WHOLE_SCREEN;
    use_area(WHOLE_SCREEN, FRAME_LINE.attribute);
    text_clear_window();
    for (const int row : {top, TITLE_ROW})
        text_fill_rect({left, row, right, row}, FRAME_LINE);
    for (const int column : {left, right})
        text_fill_rect({column, top, column, bottom}, line('\xBA'));
    // Corners and junctions come last, as they replace cells that the lines have already filled.
    text_put_char_at(left, top, line('\xC9'));
    text_put_char_at(right, top, line('\xBB'));
    text_put_char_at(left, TITLE_ROW, line('\xCC'));
    text_put_char_at(right, TITLE_ROW, line('\xB9'));
}

// Takes screen coordinates, so the whole screen must be the current area.
void Draw_Window_Title(const Text_Window& window)
{
    text_gotoxy(window.tab_column, TITLE_ROW);
    text_set_attr(&window == windows->active_window ? window.attribute : attribute_of(GREY, BLUE));
    text_puts('\\' + std::string(window.title) + '/');
}

void open(Text_Window& window)
{
    // A zero stands before each line, the first included. It also makes the history non-empty, by
    // which Window_Write knows that the window is open.
    window.history.assign(1, '\0');
    window.tab_column = windows->next_tab_column;
    windows->next_tab_column += static_cast<int>(window.title.size()) + TAB_SPACING;
    windows->window_list.push_back(&window);
}

// The history grows to HISTORY_SIZE and is a ring from then on: the next character replaces the
// one at `oldest`, which moves on by one, back to 0 after the last place.
void record(Text_Window& window, char character)
{
    if (window.history.size() < Text_Window::HISTORY_SIZE) {
        window.history += character;
        return;
    }
    window.history[window.oldest] = character;
    window.oldest = (window.oldest + 1) % Text_Window::HISTORY_SIZE;
    window.wrapped = true;
}

void show(Text_Window& window, std::string_view text)
{
    use_area(window.area(), window.attribute);
    text_gotoxy(window.cursor_x, window.cursor_y);
    std::string shown;
    for (const char character : text) {
        if (character == '\n')
            shown += '\r';
        shown += character;
    }
    text_puts(shown);
    window.cursor_x = text_wherex();
    window.cursor_y = text_wherey();
    // The window activated next goes on from this row, so windows without a history leave it
    // alone.
    if (window.keeps_history())
        windows->last_text_row = window.cursor_y;
    pc().show_cells();
}

} // namespace

void Init_Text_Windows()
{
    text_init();
    windows.emplace();
    // The message that memory has run out must not need any.
    windows->fatal.history.reserve(Text_Window::HISTORY_SIZE);
    draw_frame();
    text_window(windows->banner.area());
}

Text_Windows& text_windows()
{
    if (!windows)
        Init_Text_Windows();
    return *windows;
}

void use_area(Cell_Rectangle area, std::uint8_t attribute, char fill)
{
    text_window(area);
    text_set_attr(attribute);
    text_set_fill({fill, attribute});
}

void Window_Write(Text_Window& window, std::string_view text)
{
    if (window.keeps_history()) {
        // Opening comes before activation, which draws the tabs of the listed windows and needs
        // this one's column.
        if (window.history.empty())
            open(window);
        if (&window != windows->active_window)
            Activate_Window(window);
        for (const char character : text)
            record(window, character == '\n' ? '\0' : character);
    }
    show(window, text);
}

void Activate_Window(Text_Window& window)
{
    windows->active_window = &window;
    window.cursor_y = std::min(windows->last_text_row, LAST_SHARED_ROW); // the banner's area is a row taller
    // With the last text in row 5, rows 5 to the bottom are cleared and the output above stays. In
    // the bottom row nothing is left to clear below, so the area scrolls up by one instead.
    if (window.cursor_y < LAST_SHARED_ROW) {
        Cell_Rectangle rest = window.area();
        rest.top += window.cursor_y;
        use_area(rest, window.attribute);
        text_clear_window();
    } else {
        use_area(SHARED_AREA, window.attribute);
        text_scroll(Scroll::Up, 1);
    }
    text_window(WHOLE_SCREEN);
    for (const Text_Window* const opened : windows->window_list)
        Draw_Window_Title(*opened);
}

// Shows text without recording it, so the history does not grow. Starting at column 0 keeps it
// from continuing a half-written line.
void Window_Repeat(Text_Window& window, std::string_view text)
{
    Activate_Window(window);
    window.cursor_x = 0;
    show(window, text);
}

Saved_Screen Save_Text_Screen()
{
    text_windows();
    Saved_Screen screen(Text_Screen::COLUMNS * Text_Screen::ROWS);
    text_window(WHOLE_SCREEN);
    text_save_rect(WHOLE_SCREEN, screen);
    return screen;
}

// Only cells come back. The windows' cursors were never part of the saved screen and stand where
// they were.
void Restore_Text_Screen(const Saved_Screen& screen)
{
    text_window(WHOLE_SCREEN);
    text_restore_rect(WHOLE_SCREEN, screen);
    pc().show_cells();
}

void Leave_Text_Screen()
{
    text_windows();
    use_area(WHOLE_SCREEN, attribute_of(GREY, BLACK));
    // From the last cell of the screen the newline scrolls, so that what is printed next starts on
    // a fresh line.
    text_gotoxy(WHOLE_SCREEN.right, WHOLE_SCREEN.bottom);
    text_puts("\n\r");
    pc().show_cells();
}

} // namespace halcyra
