#pragma once

namespace halcyra {

enum Exit_Code { EXIT_DONE = 0, EXIT_FATAL_ERROR = 1, EXIT_USER_ABORT = 2 };

/// Closes the output file and the display, frees everything and ends the process.
[[noreturn]] void Exit_Program(Exit_Code code);

} // namespace halcyra
