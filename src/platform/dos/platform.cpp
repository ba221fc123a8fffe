#include "platform/dos/platform.h"

#include "core/messages.h"
#include "core/option_text.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/display_state.h"
#include "platform/dos/message_browser.h"
#include "platform/dos/protected_mode.h"
#include "platform/dos/vbe.h"
#include "platform/host/files.h"
#include "platform/host/keys.h"
#include "platform/pc/machine.h"

#include <cstdlib>

namespace halcyra {
namespace {

const char* hcyini_value = nullptr;

std::string joined(std::span<const std::string> words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + word;
    return line;
}

/// With the display on, a key aborts the trace; without it, the trace pauses in the browser.
[[gnu::noinline]] void take_abort_key()
{
    Get_Key();
    if (display.display_on) {
        run_state.user_abort = true;
        return;
    }
    Status_Message("\n **** Paused ****  Press 'C' to continue.");
    run_state.user_abort = Message_Browser() == Browser_Result::Abort;
    if (!run_state.user_abort)
        Status_Message("\n Program continued.");
}

} // namespace

void Platform_Init()
{
    pm_init();
    display = {};
    Init_Text_Windows();
}

void Print_Platform_Credits()
{
    Banner_Message("DOS text and video code by the Halcyra development team.\n");
    Banner_Message("\n");
}

void Process_Ini_Environment()
{
    hcyini_value = std::getenv("HCYINI");
    if (hcyini_value && !Read_INI_File(hcyini_value))
        Warning_Message(0, "Could not find '%s' as specified in HCYINI environment.\n", hcyini_value);
}

void Process_Default_Ini()
{
    if (!hcyini_value)
        static_cast<void>(Read_INI_File(join_path(split_directory(executable_path()).directory, "halcyra.ini")));
}

int Get_Key()
{
    const int key = pc().read_key();
    return key == 0 ? EXTENDED_KEY + pc().read_key() : key;
}

void Check_User_Abort()
{
    Machine& machine = pc();
    // Some rows are traced without being plotted, and some pixels are plotted only some time after they are traced.
    if (display.display_on && machine.picture_is_due())
        machine.show_picture(display.plot_held_pixels);
    if (options.Test_Abort && machine.key_waiting())
        take_abort_key();
}

int Run_Shell_Command(std::span<const std::string> words)
{
    const std::string command = joined(words);
    Render_Message("\nExecuting '%s'", command.c_str());
    const Saved_Screen screen = Save_Text_Screen();
    Leave_Text_Screen();
    pc().host.print("\nHalcyra shelling out to dos.\n" + command + '\n');
    const int result =
        pc().host.spawn(words, options.Output_To_Stdout ? Child_Output::Standard_Error : Child_Output::Standard_Output);
    Restore_Text_Screen(screen);
    return result;
}

void Platform_Exit(int exit_code)
{
    // The histories can be browsed only on the text screen. A terminal too small for it still gives keys, and the
    // browser would wait for them unseen.
    if (options.Pause_When_Done && pc().host.has_text_screen())
        Message_Browser();
    free_transfer_buffer();
    Leave_Text_Screen();
    if (!pc().host.has_text_screen())
        pc().host.print("\n");
    end_process(exit_code);
}

} // namespace halcyra
