#include "platform/dos/text_windows.h"

#include <iostream>

namespace halcyra {

void Banner_Window_Out(std::string_view text)
{
    std::cerr << text;
}

void Warning_Window_Out(std::string_view text)
{
    std::cerr << text;
}

void Render_Info_Window_Out(std::string_view text)
{
    std::cerr << text;
}

void Status_Line_Out(std::string_view text)
{
    std::cerr << text;
}

void Debug_Window_Out(std::string_view text)
{
    std::cerr << text;
}

void Fatal_Window_Out(std::string_view text)
{
    std::cerr << text;
}

void Statistics_Window_Out(std::string_view text)
{
    std::cerr << text;
}

} // namespace halcyra
