#pragma once

#include <string>

namespace halcyra {

/// The way out after Fatal_Error: reports the message, closes what is open and ends the process.
/// The driver defines it, since only the driver knows every subsystem.
[[noreturn]] void exit_with_error(const std::string& message);

} // namespace halcyra
