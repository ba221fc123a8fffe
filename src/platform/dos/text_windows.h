// The console windows behind the message streams.
#pragma once

#include <string_view>

namespace halcyra {

void Banner_Window_Out(std::string_view text);
void Warning_Window_Out(std::string_view text);
void Render_Info_Window_Out(std::string_view text);
void Status_Line_Out(std::string_view text);
void Debug_Window_Out(std::string_view text);
void Fatal_Window_Out(std::string_view text);
void Statistics_Window_Out(std::string_view text);

} // namespace halcyra
