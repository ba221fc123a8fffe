#pragma once

#include <string_view>

namespace halcyra {

/// The way out when there is no memory even for the message windows: gives the terminal back, writes the message
/// straight to standard error and ends the process with exit code 1. The host defines it.
[[noreturn]] void exit_with_bare_message(std::string_view message);

} // namespace halcyra
