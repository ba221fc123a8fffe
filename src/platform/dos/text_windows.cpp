#include "platform/dos/text_windows.h"

#include "platform/dos/display_state.h"
#include "platform/dos/text_screen.h"
#include "platform/host/keys.h"
#include "platform/host/pc_characters.h"
#include "platform/pc/machine.h"

#include <utility>

namespace halcyra {
namespace {

/// An escape character becomes the arrow that the screen would show, so that no text can command a terminal.
void print_plain(std::string_view text)
{
    std::string plain;
    for (const char character : text)
        if (character == ESCAPE_KEY)
            plain += Screen_Glyph(character).text();
        else
            plain += character;
    pc().host.print(plain);
}

void write(Text_Window& window, std::string_view text)
{
    Window_Write(window, text);
    if (pc().host.has_text_screen() || text.empty())
        return;

    // Without a row of its own, the status line would run on into the text after it, as in "Parsing...Error". Only
    // the status line's own pieces continue it: the time, the row and the dots that fill one line. A whole line, such
    // as "Reclaiming memory", is no piece.
    Text_Windows& windows = text_windows();
    const bool is_status = &window == &windows.status_line;
    if ((!is_status || text.ends_with('\n')) && !text.starts_with('\n'))
        end_open_status_line();
    print_plain(text);
    windows.status_ends_plain_text = is_status && !text.ends_with('\n') && !text.ends_with("\n\r");
}

void write_unless_display_on(Text_Window& window, std::string_view text)
{
    if (!display.display_on)
        write(window, text);
}

} // namespace

void end_open_status_line()
{
    if (std::exchange(text_windows().status_ends_plain_text, false))
        print_plain("\n");
}

void Banner_Window_Out(std::string_view text)
{
    write(text_windows().banner, text);
}

void Warning_Window_Out(std::string_view text)
{
    write(text_windows().warnings, text);
}

void Fatal_Window_Out(std::string_view text)
{
    write(text_windows().fatal, text);
    if (display.display_on)
        display.covered_fatal_text += text;
}

void Statistics_Window_Out(std::string_view text)
{
    write(text_windows().statistics, text);
}

void Render_Info_Window_Out(std::string_view text)
{
    write_unless_display_on(text_windows().render_info, text);
}

void Status_Line_Out(std::string_view text)
{
    write_unless_display_on(text_windows().status_line, text);
}

void Debug_Window_Out(std::string_view text)
{
    write_unless_display_on(text_windows().debug, text);
}

} // namespace halcyra
