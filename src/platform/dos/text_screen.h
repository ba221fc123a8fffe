// The layout of the text screen: a frame round one text area, a row of title tabs and a status line. The windows share
// the area; each goes on, in its own colours, where the last one stopped, and keeps a history for the browser.
#pragma once

#include "core/owners.h"
#include "platform/dos/console.h"

#include <string>
#include <vector>

namespace halcyra {

constexpr int TITLE_ROW = 23;
constexpr Cell FRAME_LINE{'\xCD', attribute_of(WHITE, BLUE)};

struct Text_Window {
    static constexpr std::size_t HISTORY_SIZE = 10000;

    std::string_view title; ///< empty for the status line, which has neither tab nor history
    int top_row = 2, bottom_row = 22;
    std::uint8_t attribute = 0;
    int cursor_x = 0, cursor_y = 0;
    int tab_column = 0;

    /// The latest text, in which a NUL precedes each line. Empty until the window opens. Once it is full it is a ring.
    std::string history = {};
    std::size_t oldest = 0;        ///< where the ring begins
    bool wrapped = false;          ///< whether text has been overwritten
    std::size_t view_position = 0; ///< the NUL before the first line that the browser shows

    bool keeps_history() const { return !title.empty(); }
    Cell_Rectangle area() const { return {1, top_row, 78, bottom_row}; }
};

struct Text_Windows {
    Text_Window banner{.title = "About", .top_row = 1, .attribute = attribute_of(WHITE, BLUE)};
    Text_Window warnings{.title = "Warning", .attribute = attribute_of(YELLOW, BROWN)};
    Text_Window render_info{.title = "Options", .attribute = attribute_of(WHITE, GREEN)};
    Text_Window status_line{.title = "", .top_row = 24, .bottom_row = 24, .attribute = attribute_of(WHITE, MAGENTA)};
    Text_Window fatal{.title = "Error", .attribute = attribute_of(YELLOW, RED)};
    Text_Window statistics{.title = "Statistics", .attribute = attribute_of(WHITE, CYAN)};
    Text_Window debug{.title = "Debug", .attribute = attribute_of(BLACK, GREY)};

    std::vector<Text_Window*> window_list; ///< those with a history, in the order they opened
    Text_Window* active_window = nullptr;  ///< the one of them that wrote last
    int next_tab_column = 2;
    int last_text_row = 0;
    bool status_ends_plain_text = false; ///< and has not ended its line
};

/// Draws the empty frame and closes every window.
void Init_Text_Windows();

Text_Windows& text_windows();

/// Makes an area the console's window, to be written and cleared in these colours.
void use_area(Cell_Rectangle area, std::uint8_t attribute, char fill = ' ');

void Window_Write(Text_Window& window, std::string_view text);

/// Gives the rest of the text area to the window and lights up its tab, even if it is the active one already.
void Activate_Window(Text_Window& window);

/// Shows a text of the window's once more, on a fresh line, without adding it to the history.
void Window_Repeat(Text_Window& window, std::string_view text);

using Saved_Screen = Tracked_Vector<Cell, "text screen">;

Saved_Screen Save_Text_Screen();
void Restore_Text_Screen(const Saved_Screen& screen);

/// Scrolls the whole screen up, so that another program finds the cursor at the start of a blank line.
void Leave_Text_Screen();

} // namespace halcyra
