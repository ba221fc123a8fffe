/*
 * Takes a run from the command line to the exit code. The arguments pass through greet and
 * read_options into the options, settle_options completes these and copies the starting values
 * into run_state, and render_animation follows. Later steps rely on what earlier ones left, so the
 * order in run matters. The global operator new and delete are replaced here too, for the whole
 * program.
 */
#include "core/memory.h"
#include "core/messages.h"
#include "core/option_text.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "driver/animation.h"
#include "driver/exit.h"
#include "driver/help.h"
#include "driver/option_summary.h"
#include "driver/output_image.h"
#include "driver/render_window.h"
#include "platform/dos/platform.h"
#include "textures/noise.h"

#include <cstdlib>
#include <span>

namespace halcyra {
namespace {

using Arguments = std::span<const char* const>;

void greet(Arguments arguments)
{
    Run_Stage = Stage::Banner;
    Show_Banner();
    // Help_Pager shows the credits itself and does not return, so nothing below runs without
    // arguments.
    if (arguments.empty())
        Help_Pager();
    Show_Credits();
    Print_Platform_Credits();
}

/// What is read later overrides what was read earlier.
void read_options(Arguments arguments)
{
    // The stage is set before each source is read, because exit_with_error picks its heading by
    // it.
    Run_Stage = Stage::Environment;
    Process_Ini_Environment();
    Run_Stage = Stage::INI_File;
    Process_Default_Ini();
    Run_Stage = Stage::Command_Line;
    Parse_Command_Line(arguments);
}

/// The run begins with what the options chose.
void start_run_state()
{
    run_state.bounding = options.bounding;
    run_state.light_buffer = options.Light_Buffer;
    run_state.vista_buffer = options.Vista_Buffer;
    run_state.antialias = options.Antialias;
    run_state.continue_trace = options.Continue_Trace;
    run_state.display_adapter = options.display_adapter;
    run_state.palette = options.palette;
    run_state.picture = {.width = options.screen_width,
                         .height = options.screen_height,
                         .first_column = options.first_column,
                         .last_column = options.last_column,
                         .first_line = options.first_line,
                         .last_line = options.last_line,
                         .bits_per_colour = options.bits_per_colour,
                         .alpha = options.Output_Alpha,
                         .grey = options.Greyscale_Output,
                         .type = options.output_type};
    run_state.frame_number = options.initial_frame;
    run_state.clock = options.initial_clock;
    run_state.output_path = options.output_path;
    run_state.output_name = options.output_file_name;
}

/// The last writes to the options: the frames only read them.
void settle_options(Options& settling)
{
    // The scene's name comes first because choose_output_format may build the file name from it.
    // Echo_Options may need the handle made there, and start_run_state copies the finished values,
    // so it comes last.
    set_scene_name(settling);
    Open_Message_Files();
    Write_INI();
    settle_animation(settling);
    settle_preview_and_window(settling);
    choose_output_format(settling);
    Echo_Options();
    start_run_state();
}

[[noreturn]] void run(Arguments arguments)
{
    Init_Memory_Tracking();
    Platform_Init();
    greet(arguments);
    read_options(arguments);
    settle_options(settable_options());
    Initialize_Noise();
    render_animation();
    Exit_Program(EXIT_DONE);
}

} // namespace
} // namespace halcyra

// Texts live on the standard library's heap. When that runs out, the program ends as it does for a tracked block.

void* operator new(std::size_t size)
{
    void* const block = std::malloc(size);
    // malloc may answer a request for zero bytes with null without having run out.
    if (!block && size > 0)
        halcyra::Out_Of_Memory("text", size);
    return block;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // A null goes back to the caller, who asked for that by passing std::nothrow.
    return std::malloc(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

int main(int argc, char** argv)
{
    // The program's own name is dropped. With argc 0 there is none, and a subspan from 1 would
    // start past the end.
    halcyra::run(std::span(argv, argc).subspan(argc > 0 ? 1 : 0));
}
