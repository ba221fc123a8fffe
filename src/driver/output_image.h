// The format and the name of the picture's file.
#pragma once

#include <string>

namespace halcyra {

struct Options;

/// The most characters that the name of an animation's frame has before its extension, digits included.
constexpr int FRAME_NAME_LENGTH = 8;

void set_scene_name(Options& settling);

/// Makes the output handle, and completes the output name from the scene's name and the format's extension. A picture
/// that would go to standard output while that is a terminal is a fatal error, before the scene is read.
void choose_output_format(Options& settling);

/// What the option summary calls the chosen format.
const char* output_format_name();

void make_frame_file_name();
std::string output_full_path();

/// Opens the frame's file: the one that is there when a trace is continued, which also sets the size, or a new one.
void Open_Output_Image();

} // namespace halcyra
