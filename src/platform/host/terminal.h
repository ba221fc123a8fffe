// The terminal on standard error, as the PC's text screen and keyboard. It is taken at first use, and given back on
// every way out, signals included. A process that was started in the background has neither screen nor keyboard.
#pragma once

#include "platform/host/screens.h"

#include <chrono>
#include <cstdio>
#include <optional>
#include <string_view>

namespace halcyra {

/// Whether standard error is a terminal that can hold the whole text screen.
bool terminal_has_screen();

/// Cheap: the changed cells are painted a moment later, together with whatever else has changed by then.
void show_on_terminal(const Text_Screen& screen);

/// False, too, once the end of input has been typed.
bool terminal_has_keyboard();
std::optional<int> read_terminal_key(std::chrono::milliseconds patience);

/// Leaves the terminal in its own mode, with the cursor below the last screen, until it is next used.
void release_terminal();

/// If the user is to type it, the terminal is released first.
std::FILE& standard_input();

void write_standard_error(std::string_view text);

} // namespace halcyra
