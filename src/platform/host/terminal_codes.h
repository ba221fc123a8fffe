// The escape codes that a terminal obeys, and those that its keys send.
#pragma once

#include "platform/host/screens.h"

#include <optional>
#include <string>
#include <string_view>

namespace halcyra {

/// Spelt out in advance, so that a signal handler can paint with them.
struct Terminal_Codes {
    std::array<std::array<std::string, Text_Screen::COLUMNS>, Text_Screen::ROWS> move_to;
    std::array<std::string, 256> set_attribute;
    std::string plain, clear_below;
    bool last_cell_scrolls = false; ///< writing the bottom right cell would scroll the screen
};

/// None for a terminal of unknown kind, or one that cannot move its cursor.
std::optional<Terminal_Codes> look_up_terminal_codes(int descriptor);

/// Whether these bytes begin an escape sequence without ending it.
bool is_partial_key(std::string_view bytes);

/// The PC's code for the key that sent these bytes.
int decode_key(std::string_view bytes);

} // namespace halcyra
