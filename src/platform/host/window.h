// The window that stands for the PC's graphics screen.
#pragma once

#include "platform/host/screens.h"

#include <optional>

namespace halcyra {

/// Whether a window can be opened. The first call loads and starts SDL.
bool start_window_system();

/// Opens the window, or gives it the picture's size, if need be.
void show_in_window(const Screen_Picture& band);

void close_window();
bool window_is_open();

/// The next key that was pressed in the window. An attempt to close it counts as the escape key.
std::optional<int> read_window_key();

} // namespace halcyra
