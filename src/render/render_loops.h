// From the scene of a frame to its rows of pixels.
#pragma once

#include <string>

namespace halcyra {

/// Once a frame, when the scene, its accelerators and the output file are ready.
void Init_Renderer();
void Free_Renderer();

/// Reads back and shows the rows of an interrupted trace, moves `first_line` past them, and reopens the file to append.
void Reload_Partial_Output(const std::string& file_name);

/// One ray for each pixel; with antialiasing, a grid of more where neighbouring pixels differ.
void Render_Rows();

/// With antialiasing, rays through the corners of each pixel, which is subdivided where they differ.
void Render_Rows_Adaptive();

/// Looks at the keyboard every so many calls, and ends the program when the user asks for that or `force` is set.
void Poll_User_Abort(bool force = false);

} // namespace halcyra
