#pragma once

namespace halcyra {

constexpr int LAST_HELP_SCREEN = 7;

/// Shows one of the help screens, 0 to LAST_HELP_SCREEN, and ends the program. The driver defines it.
[[noreturn]] void show_help_and_exit(int screen);

} // namespace halcyra
