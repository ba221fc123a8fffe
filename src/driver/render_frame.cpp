/*
 * Renders one frame from the scene file to the closed picture file, and takes it down again.
 * Render_Frame parses, builds the bounding tree and the buffers, opens the file and the display,
 * traces and then frees. What the scene or a continued file may change is kept in run_state, while
 * options are only read. The same teardown serves an exit in mid-frame, where scene_parsed and the
 * times tell report_aborted_frame how far the frame got.
 */
#include "driver/render_frame.h"

#include "core/abort_report.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "driver/output_image.h"
#include "driver/render_window.h"
#include "driver/statistics_report.h"
#include "functions/function.h"
#include "geometry/scene_tree.h"
#include "imagefiles/output_file.h"
#include "parser/scene.h"
#include "platform/dos/display.h"
#include "render/frame.h"
#include "render/light_buffers.h"
#include "render/media_sampling.h"
#include "render/preview.h"
#include "render/projection_tree.h"
#include "render/radiosity_cache.h"
#include "render/render_loops.h"
#include "render/scene_query.h"
#include "render/shading.h"
#include "render/trace.h"
#include "render/vista_buffer.h"
#include "shapes/font_file.h"

namespace halcyra {
namespace {

bool scene_parsed = false;

void parse()
{
    Status_Message("\n\nParsing...");
    // Cleared first, so that an abort while a later frame is parsed does not pass for one with a
    // scene.
    scene_parsed = false;
    Parse_Scene();
    scene_parsed = true;
    // The scene can still choose grey here because the output file is opened after parsing.
    if (frame.settings.grey_output) {
        run_state.picture.grey = true;
        run_state.palette = 'G';
    }

    if (frame.settings.experimental_radiosity || options.Radiosity)
        Warning_Message(0,
                        "Warning: This rendering uses the following experimental features:\n radiosity.\n"
                        "The design and implementation of these features is likely to\n"
                        "change in future versions of Halcyra.  Full backward compatibility\n"
                        "with the current implementation is NOT guaranteed.\n");
    if (frame.camera->has_focal_blur()) {
        run_state.antialias = false;
        Warning_Message(0, "Focal blur is used. Standard antialiasing is switched off.\n");
    }
}

void build_accelerators()
{
    Run_Stage = Stage::Slab_Building;
    if (run_state.bounding)
        Status_Message("\nCreating bounding slabs.");
    Open_Radiosity_Cache();
    Build_Scene_Bounding_Tree(frame.objects);
    Create_Vista_Buffer();
    Create_Light_Buffers();
}

/// A continued file brings its own first column and size, and with the size the window and the vista buffer change.
void open_file_of_any_size()
{
    const int width = run_state.picture.width, height = run_state.picture.height;
    Open_Output_Image();
    if (run_state.picture.width != width || run_state.picture.height != height) {
        // The vista buffer was made for the size before the file was opened. The window is settled
        // first and the buffer made anew after it; the file's first column is applied last.
        resettle_window();
        Destroy_Vista_Buffer();
        Create_Vista_Buffer();
    }
    if (output_handle->first_column)
        start_window_at(*output_handle->first_column);
}

void open_display()
{
    Status_Message("\nDisplaying...");
    Display_Init(run_state.picture.width, run_state.picture.height);
    Draw_Vista_Buffer();
}

void report_progress()
{
    const auto [hours, minutes, seconds] =
        seconds_to_hms(frame_timing.total_parse_time + frame_timing.total_render_time);
    Render_Message("\n %02ld:%02ld:%02.0f so far, ", hours, minutes, std::floor(seconds));
    Render_Message("Rendering frame %d, going to %d.", run_state.frame_number, options.final_frame);
}

void trace_picture()
{
    Run_Stage = Stage::Rendering;
    Status_Message("\nRendering...\n\r");
    Reset_Search_Caches();
    // The radiosity pretrace takes the place of the mosaic preview, with the same grid sizes, and
    // runs without a display as well. Once pretrace_done is set, neither runs.
    if (!radiosity.pretrace_done) {
        if (options.Radiosity)
            Render_Radiosity_Pretrace(options.preview_start_size, options.preview_end_size);
        else if (options.Display && options.Preview_Active)
            Render_Mosaic_Preview(options.preview_start_size, options.preview_end_size);
    }
    if (options.sampling_method == 2)
        Render_Rows_Adaptive();
    else
        Render_Rows();
}

/// Books the time since the last phase ended.
void end_phase(double& time, double& total)
{
    time = seconds_since_frame_start();
    total += time;
    // Moving the start makes the next phase count from here. With a start of 100 and parsing done
    // at 107, the time is 7 and the start becomes 107; a trace done at 127 is then booked as 20.
    frame_timing.frame_start_time += time;
}

} // namespace

void Render_Frame()
{
    frame_timing.frame_start_time = seconds_now();
    frame_timing.render_time = 0;
    ++frame_timing.frames_begun;

    parse();
    build_accelerators();
    open_file_of_any_size();
    if (options.Display)
        open_display();
    Init_Renderer();
    run_state.first_line = run_state.picture.first_line; // a continued trace moves it
    // Open_Output_Image clears continue_trace when it had to begin a new file, so this reloads
    // only from a file that was really continued.
    if (run_state.continue_trace && options.Output_to_File)
        Reload_Partial_Output(output_full_path());
    // Parse time covers the whole preparation: tree, buffers, display and reloading too.
    end_phase(frame_timing.parse_time, frame_timing.total_parse_time);

    if (options.animation_on)
        report_progress();
    trace_picture();
    end_phase(frame_timing.render_time, frame_timing.total_render_time);
    output_handle->Close();

    Run_Stage = Stage::Shutdown;
    tear_down_frame();
    Display_Finished();
    Display_Close();
    Status_Message("\nDone Tracing");
    Report_Statistics(frame_statistics());
}

// Both Render_Frame and the program's exit call this, so it can run in mid-frame, before the first
// frame or after a finished one. The calls have to bear having nothing to free.
void tear_down_frame()
{
    Free_Shading_Lists();
    Free_Media_Lists();
    Close_Radiosity_Cache();
    Destroy_Vista_Buffer();
    Destroy_Scene_Bounding_Tree();
    Destroy_Scene();
    Destroy_All_Functions();
    Free_Renderer();
    Free_Font_Cache();
    Release_Search_Caches();
}

void report_aborted_frame()
{
    if (!scene_parsed)
        return;
    // Render_Frame sets this to zero at the start, so zero means that the render phase is not
    // booked yet. The test keeps a finished phase from being added twice.
    if (frame_timing.render_time == 0)
        end_phase(frame_timing.render_time, frame_timing.total_render_time);
    Report_Statistics(frame_statistics());
}

} // namespace halcyra
