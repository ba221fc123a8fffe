// The console windows behind the message streams. Where there is no text screen, their text goes to standard error.
// The text windows define them.
#pragma once

#include <string_view>

namespace halcyra {

void Banner_Window_Out(std::string_view text);
void Warning_Window_Out(std::string_view text);
void Fatal_Window_Out(std::string_view text);
void Statistics_Window_Out(std::string_view text);

// These drop their text while the graphics display is on.
void Render_Info_Window_Out(std::string_view text);
void Status_Line_Out(std::string_view text);
void Debug_Window_Out(std::string_view text);

} // namespace halcyra
