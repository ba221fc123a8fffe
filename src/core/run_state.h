// What a run learns and keeps while it renders, beside the options that it was started with: the user's abort, the
// keyboard's countdown, and the form and row at which a continued trace takes up its file.
#pragma once

#include <optional>

namespace halcyra {

/// What a file being continued holds about its own form, beyond its size. The run takes it over in place of the options
/// that a new file would be made from; a format that does not record a value leaves it empty.
struct Continued_Format {
    std::optional<int> bits_per_colour;
    std::optional<bool> alpha, grey;
    std::optional<char> type; ///< the output type's letter
};

struct Run_State {
    bool user_abort = false; ///< the user has asked to stop; holds to the end of the run
    int abort_countdown = 0; ///< pixels until the next look at the keyboard
    /// The first row that the frame traces: the option's, or the row at which a continued file ends. Set for each
    /// frame.
    int first_line = 0;
    Continued_Format continued; ///< of the file that the output handle last opened to continue, or opened anew
};

inline Run_State run_state;

} // namespace halcyra
