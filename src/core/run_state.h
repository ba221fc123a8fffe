// What a run learns and keeps while it renders, beside the options that it was started with: the user's abort, the
// keyboard's countdown, the form and row at which a continued trace takes up its file, and what the frames have found
// of the scene file, the accelerators and the display.
#pragma once

#include <optional>
#include <string>

namespace halcyra {

/// What a file being continued holds about its own form, beyond its size. The run takes it over in place of the options
/// that a new file would be made from; a format that does not record a value leaves it empty.
struct Continued_Format {
    std::optional<int> bits_per_colour;
    std::optional<bool> alpha, grey;
    std::optional<char> type; ///< the output type's letter

    bool operator==(const Continued_Format&) const = default;
};

struct Run_State {
    bool user_abort = false; ///< the user has asked to stop; holds to the end of the run
    int abort_countdown = 0; ///< pixels until the next look at the keyboard
    /// The first row that the frame traces: the option's, or the row at which a continued file ends; set each frame.
    int first_line = 0;
    Continued_Format continued; ///< of the file last opened to be continued; empty once a new file is opened
    std::string scene_file;     ///< where the scene file was found; empty until it is first opened

    // Each starts as the options chose; the first frame that has no use for it turns it off for the rest of the run
    bool bounding = true;
    bool light_buffer = true;
    bool vista_buffer = true;
    bool antialias = false;      ///< off for a camera with focal blur
    bool continue_trace = false; ///< off once the file to be continued could not be opened

    char display_adapter = '0'; ///< the option's; plain detection once an adapter that it asks to have named has been
    char palette = '3';         ///< the option's; grey for a grey picture, the colour cube for a 256-colour display

    bool operator==(const Run_State&) const = default;
};

inline Run_State run_state;

/// The scene file: where it was found, once it has been opened, else as the options name it.
inline const std::string& scene_file_name(const std::string& option_name)
{
    return run_state.scene_file.empty() ? option_name : run_state.scene_file;
}

} // namespace halcyra
