// The ways out of the program.
#include "driver/exit.h"

#include "core/fatal_exit.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "driver/render_frame.h"
#include "driver/shellouts.h"
#include "imagefiles/output_file.h"
#include "parser/scene.h"
#include "parser/syntax.h"
#include "platform/dos/display.h"
#include "platform/dos/platform.h"
#include "platform/dos/text_windows.h"
#include "textures/noise.h"

#include <utility>

namespace halcyra {
namespace {

// Each flag stops one step from running twice: the error report and the release of resources. Once
// set, they stay set until the process ends.
struct {
    bool failing = false;
    bool resources_released = false;
} leaving;

// The flag goes up before the first step, so an error raised by one of the steps comes back here
// through Exit_Program and finds nothing to do.
void Release_All_Resources()
{
    if (std::exchange(leaving.resources_released, true))
        return;
    // An exit while the options are still being read comes before choose_output_format has made a
    // handle.
    if (output_handle)
        output_handle->Close();
    output_handle = nullptr;
    Free_Noise_Tables();
    tear_down_frame();
    Display_Close();
}

// The two parsing stages report the place of the error instead of a heading, and Parse_Error adds
// nothing to the message.
void print_heading(Stage stage)
{
    switch (stage) {
    case Stage::Startup: return Fatal_Message("\nStartup error.\n");
    case Stage::Banner: return Fatal_Message("\n Banner error.\n");
    case Stage::Init: return Fatal_Message("\nInit error.\n");
    case Stage::Environment: return Fatal_Message("\nEnvironment error.\n");
    case Stage::Command_Line: return Fatal_Message("\nCommand line error.\n");
    case Stage::File_Init: return Fatal_Message("\nFile init error.\n");
    case Stage::Continue_Trace: return Fatal_Message("\nContinue trace error.\n");
    case Stage::Rendering: return Fatal_Message("\nRendering error.\n");
    case Stage::Shutdown: return Fatal_Message("\nShutdown error.\n");
    case Stage::INI_File: return Fatal_Message("\nINI file error.\n");
    case Stage::Cleanup_Parse: return Fatal_Message("\nCleanup parse error.\n");
    case Stage::Slab_Building: return Fatal_Message("\nSlab building error.\n");
    case Stage::Parser_Init: return Fatal_Message("\nScene file parser initialization error.\n");
    case Stage::Parsing:
    case Stage::Include_File: return Print_Error_Location();
    case Stage::Parse_Error: return;
    }
}

/// Returns only when the user's command turns the abort into an error.
void end_user_abort()
{
    // After this return exit_with_error goes on with its own report and leaves with 1; otherwise
    // the process ends below with 2.
    if (Run_Shellout(USER_ABORT) == Shellout_Action::Fatal_Error)
        return Fatal_Message("\nFatal error in User_Abort_Command.\n");
    Status_Line_Out("\nUser abort.\n");
    End_Parse();
    Exit_Program(EXIT_USER_ABORT);
}

} // namespace

void Exit_Program(Exit_Code code)
{
    // The file, frame and display go first, so that their teardown does not reach into memory that
    // is already freed.
    Release_All_Resources();
    Free_All_Memory();
    Platform_Exit(code);
}

void exit_with_error(const std::string& message)
{
    // An error on the way out must not start the way out again.
    if (std::exchange(leaving.failing, true) || leaving.resources_released) {
        Fatal_Message("\n%s", message.c_str());
        Exit_Program(EXIT_FATAL_ERROR);
    }
    if (run_state.user_abort)
        end_user_abort();

    print_heading(Run_Stage);
    // The message is an argument and not the format, so a percent sign in it is printed as it is.
    Fatal_Message("%s", message.c_str());
    if (!message.ends_with('\n'))
        Status_Message("\n");
    if (Run_Stage == Stage::Include_File)
        Fatal_Message("Check that the file is in a directory specifed with a +L switch\n"
                      "or 'Library_Path=' .INI item.  Standard include files are in the\n"
                      "include directory or folder. Please read your documentation carefully.\n");
    End_Parse();
    // The command's answer is not looked at: the exit code is 1 whatever it says.
    Run_Shellout(FATAL_ERROR);
    Exit_Program(EXIT_FATAL_ERROR);
}

} // namespace halcyra
