/*
 * Pages through the stored histories of the text windows, one window at a time. Message_Browser
 * first puts each history in reading order and moves its view to the end, then draws, waits for a
 * key and lets obey move the view or choose another window, until obey returns null. In a history
 * each line follows a NUL, and view_position is the index of the NUL before the first line shown;
 * the functions that move the view rely on this.
 */
#include "platform/dos/message_browser.h"

#include "platform/dos/platform.h"
#include "platform/dos/text_screen.h"
#include "platform/host/keys.h"
#include "platform/pc/machine.h"

#include <utility>

namespace halcyra {
namespace {

// A page is one line less than what is visible, so one line stays in sight.
constexpr int VISIBLE_LINES = 21, PAGE_LINES = 20;
constexpr Cell_Rectangle INDICATOR{70, TITLE_ROW, 78, TITLE_ROW};

/// The oldest byte makes room for the NUL with which a history must begin.
void put_in_reading_order(Text_Window& window)
{
    // Clearing the flag keeps a history already in order from being turned again.
    if (!std::exchange(window.wrapped, false))
        return;
    // A wrapped history starts in the middle: "cdab" with the oldest byte at 2 becomes "abcd".
    std::ranges::rotate(window.history, window.history.begin() + std::exchange(window.oldest, 0));
    window.history.replace(0, 2, 1, '\0');
}

std::size_t next_line(const Text_Window& window, std::size_t position)
{
    // After the last line find gives npos, which min turns into the history's size.
    return std::min(window.history.find('\0', position + 1), window.history.size());
}

void move_back(Text_Window& window, int lines)
{
    // Stops at 0, the NUL of the first line. Without a NUL there, rfind could find nothing and
    // return npos.
    for (; lines > 0 && window.view_position > 0; --lines)
        window.view_position = window.history.rfind('\0', window.view_position - 1);
}

/// The view never starts at the very end.
void move_forward(Text_Window& window, int lines)
{
    for (; lines > 0; --lines)
        window.view_position = next_line(window, window.view_position);
    // Steps back so that the last line stays visible. An empty history stays at 0.
    if (window.view_position == window.history.size())
        move_back(window, 1);
}

void move_to_end(Text_Window& window)
{
    window.view_position = window.history.size();
    move_back(window, VISIBLE_LINES);
}

Text_Window* neighbour(const Text_Window* window, int step)
{
    const auto& list = text_windows().window_list;
    const auto place = std::ranges::find(list, window) - list.begin();
    // Adding the size keeps the remainder from being negative: from the first of three windows, a
    // step of -1 gives (0 + 3 - 1) % 3 = 2.
    return list[(place + std::ssize(list) + step) % std::ssize(list)];
}

/// The window to show after a key; null when the key ends browsing.
Text_Window* obey(int key, Text_Window* window)
{
    switch (key) {
    case UP_KEY: move_back(*window, 1); return window;
    case DOWN_KEY: move_forward(*window, 1); return window;
    case PAGE_UP_KEY: move_back(*window, PAGE_LINES); return window;
    case PAGE_DOWN_KEY: move_forward(*window, PAGE_LINES); return window;
    case HOME_KEY: window->view_position = 0; return window;
    case END_KEY: move_to_end(*window); return window;
    case LEFT_KEY:
    case CONTROL_B_KEY: return neighbour(window, -1);
    case RIGHT_KEY:
    case TAB_KEY: return neighbour(window, +1);
    default: return nullptr;
    }
}

void clear_indicator()
{
    // The fill is the frame's own line, so clearing the indicator mends the frame.
    use_area(INDICATOR, FRAME_LINE.attribute, FRAME_LINE.character);
    text_clear_window();
}

void draw_indicator(bool more_above, bool more_below)
{
    clear_indicator();
    text_set_attr(attribute_of(WHITE, RED));
    text_puts("\x1B\x1A");
    if (more_above)
        text_puts("\x18More");
    if (more_below) {
        // With more both ways, this "More" lands on the one already there, and the row reads left,
        // right, up, More, down: eight of the nine columns, so it never wraps.
        text_gotoxy(3, 0);
        text_puts("More\x19");
    }
}

void draw_history(Text_Window& window)
{
    Activate_Window(window);
    use_area(window.area(), window.attribute);
    text_clear_window();
    const std::string_view history = window.history;
    std::size_t position = window.view_position;
    for (int row = 0; row < VISIBLE_LINES && position < history.size(); ++row) {
        const std::size_t end = next_line(window, position);
        text_gotoxy(0, row);
        // In "\0ab\0c", position 0 and end 3 give the two characters "ab".
        text_puts(history.substr(position + 1, end - position - 1));
        position = end;
    }
    // position has stopped short of the size when lines are left over.
    draw_indicator(window.view_position != 0, position < history.size());
    pc().show_cells();
}

} // namespace

Browser_Result Message_Browser()
{
    Text_Window* shown = text_windows().active_window;
    if (!shown)
        return Browser_Result::Abort;
    // All windows are prepared, since the arrow keys can lead to each of them.
    for (Text_Window* const window : text_windows().window_list) {
        put_in_reading_order(*window);
        move_to_end(*window);
    }

    // Declared outside the loop because the key that ends it decides the result.
    int key = 0;
    do {
        draw_history(*shown);
        key = Get_Key();
    } while ((shown = obey(key, shown)));

    clear_indicator();
    pc().show_cells();
    return key == 'C' || key == 'c' ? Browser_Result::Continue : Browser_Result::Abort;
}

} // namespace halcyra
