// Writing on the text screen within a window of it. Characters go straight to text memory; the BIOS keeps the cursor.
// Positions count from the window's top left cell.
#pragma once

#include "platform/host/screens.h"

#include <span>
#include <string_view>

namespace halcyra {

enum Text_Colour : std::uint8_t { BLACK, BLUE, GREEN, CYAN, RED, MAGENTA, BROWN, GREY, YELLOW = 14, WHITE };

constexpr std::uint8_t attribute_of(Text_Colour foreground, Text_Colour background)
{
    return static_cast<std::uint8_t>(foreground + 16 * background);
}

/// Both corners are included.
struct Cell_Rectangle {
    int left, top, right, bottom;

    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

constexpr Cell_Rectangle WHOLE_SCREEN{0, 0, Text_Screen::COLUMNS - 1, Text_Screen::ROWS - 1};

enum class Cursor_Shape { Underline, Block };
enum class Scroll { Up, Down, Left, Right };

void text_init();
bool text_is_mono();
void text_set_active_page(int page);
void text_set_visual_page(int page);
void text_set_cursor_shape(Cursor_Shape shape);

/// Takes screen positions, cuts them to the screen, and puts the cursor at the window's start.
void text_window(Cell_Rectangle area);

/// A position outside the window hides the cursor; what is written then is not seen.
void text_gotoxy(int x, int y);
int text_wherex();
int text_wherey();

void text_set_attr(std::uint8_t attribute);

/// What clearing and scrolling leave behind.
void text_set_fill(Cell fill);

/// Whether a full line goes on in the next row, as it does at first, or at the start of its own.
void text_set_wrap(bool wrap);

/// Obeys backspace, line feed (which keeps the column), form feed and carriage return; shows any other character.
void text_puts(std::string_view text);

void text_clear_window();
void text_scroll(Scroll direction, int distance);

// These leave the cursor where it is.
void text_put_char_at(int x, int y, Cell cell);
void text_fill_rect(Cell_Rectangle area, Cell cell);
void text_save_rect(Cell_Rectangle area, std::span<Cell> cells);
void text_restore_rect(Cell_Rectangle area, std::span<const Cell> cells);

} // namespace halcyra
