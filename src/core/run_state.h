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

/// The picture as it is written: the options' size, window and form, until a continued file brings its own or the scene
/// asks for grey. The window holds the first column and row traced and the last ones, not included; -1 until settled.
struct Picture_Form {
    int width = 100, height = 100;
    int first_column = 0, last_column = -1;
    int first_line = 0, last_line = -1;
    int bits_per_colour = 8;
    bool alpha = false, grey = false;
    char type = 't'; ///< the output type's letter

    bool operator==(const Picture_Form&) const = default;
};

struct Run_State {
    bool user_abort = false; ///< the user has asked to stop; holds to the end of the run
    int abort_countdown = 0; ///< pixels until the next look at the keyboard
    /// The first row that the frame traces: the option's, or the row at which a continued file ends; set each frame.
    int first_line = 0;
    Picture_Form picture;
    Continued_Format continued; ///< of the file last opened to be continued; empty once a new file is opened
    std::string scene_file;     ///< where the scene file was found; empty until it is first opened

    // The frame being rendered, and where its picture goes: the output directory, the current one once a frame needed
    // it, and the file name, with the frame's number in an animation
    int frame_number = 0;
    double clock = 0;
    std::string output_path;
    std::string output_name;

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
