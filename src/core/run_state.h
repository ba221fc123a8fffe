// What a run learns and keeps while it renders, beside the options that it was started with: the user's abort, the
// keyboard's countdown, and the row at which a continued trace takes up its file.
#pragma once

namespace halcyra {

struct Run_State {
    bool user_abort = false; ///< the user has asked to stop; holds to the end of the run
    int abort_countdown = 0; ///< pixels until the next look at the keyboard
    /// The first row that the frame traces: the option's, or the row at which a continued file ends. Set for each frame.
    int first_line = 0;
};

inline Run_State run_state;

} // namespace halcyra
