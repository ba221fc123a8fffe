#include "platform/dos/text_windows.h"

#include "platform/dos/display_state.h"
#include "platform/dos/text_screen.h"
#include "platform/host/keys.h"
#include "platform/host/pc_characters.h"
#include "platform/pc/machine.h"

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

    // Without windows to part them, a warning or an error would run on from "Parsing...".
    Text_Windows& windows = text_windows();
    const bool is_complaint = &window == &windows.warnings || &window == &windows.fatal;
    if (is_complaint && windows.status_ends_plain_text && !text.starts_with('\n'))
        print_plain("\n");
    print_plain(text);
    windows.status_ends_plain_text =
        &window == &windows.status_line && !text.ends_with('\n') && !text.ends_with("\n\r");
}

void write_unless_display_on(Text_Window& window, std::string_view text)
{
    if (!display.display_on)
        write(window, text);
}

} // namespace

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
