/*
 * Prints the options in five groups and changes none of them. Lines are put together piece by
 * piece: item writes a label with its state, further calls add details, and end_line closes the
 * line. The picture's size and window need more than printing, since traced_window may take them
 * from the file of a continued trace. That uses the output handle, so choose_output_format must
 * have run before Echo_Options.
 */
#include "driver/option_summary.h"

#include "core/messages.h"
#include "core/options.h"
#include "driver/output_image.h"
#include "imagefiles/output_file.h"

#include <algorithm>

namespace halcyra {
namespace {

// Both states are three characters wide, so items that share a line stay in columns; the dot of
// .On carries on the dots of the label.
void item(const char* label, bool on)
{
    Render_Message("%s%s", label, on ? ".On" : "Off");
}

void end_line()
{
    Render_Message("\n");
}

// Paths are printed whole, and the line is broken between them. The count starts at 17, after the
// label, and grows by the path's length plus 2. A path of 40 characters makes it 59, and one of 20
// would then make it 81, past 77, so that path opens a new line and the count restarts at 25.
void echo_library_paths()
{
    constexpr std::size_t LAST_COLUMN = 77;
    Render_Message("  Library paths:");
    std::size_t column = 17;
    for (const std::string& path : options.library_paths) {
        column += path.size() + 2;
        if (column > LAST_COLUMN) {
            Render_Message("\n   ");
            column = path.size() + 5;
        }
        Render_Message(" %s", path.c_str());
    }
    end_line();
}

void echo_parsing_options()
{
    Render_Message("Parsing Options\n  Input file: %s (compatible to version %.1f)\n", options.input_file_name.c_str(),
                   options.language_version);
    item("  Remove bounds.......", options.Remove_Bounds);
    item("  Split unions........", options.Split_Unions);
    end_line();
    echo_library_paths();
}

void echo_output_file()
{
    const bool grey_png = options.Greyscale_Output && options.output_type == 'n';
    // With 8 bits per colour a grey PNG is 8 bpp, another picture with alpha 32 and one without
    // 24. Grey in a format other than PNG is called a heightfield and still counts as three or
    // four channels.
    const int channels = grey_png ? 1 : options.Output_Alpha ? 4 : 3;
    Render_Message("  Output file: %s%s, %d bpp %s", options.output_path.c_str(), options.output_file_name.c_str(),
                   channels * options.bits_per_colour, output_format_name());
    if (options.Greyscale_Output)
        Render_Message(grey_png ? " grayscale" : " HCY heightfield");
    if (options.Output_Alpha)
        Render_Message(" with alpha");
    if (options.Buffer_Output && options.buffer_size != 0)
        Render_Message(", %d KByte buffer", options.buffer_size / 1024);
    end_line();
}

/// The picture that the trace will make: a continued file brings its own size and the corner at which it began.
Picture_Window traced_window()
{
    const Picture_Window from_options{options.screen_width, options.screen_height, options.first_column,
                                      options.first_line};
    // A size is looked up only for a trace continued in one named file: standard output cannot be
    // read back, and an animation numbers its files by frame.
    if (!options.Continue_Trace || !options.Output_to_File || options.Output_To_Stdout || options.animation_on)
        return from_options;
    // The path is put together from the options because start_run_state copies them only after the
    // summary. If the file yields no window, the options stand.
    return continued_window(*output_handle, options.output_path + options.output_file_name).value_or(from_options);
}

void echo_output_options()
{
    const Picture_Window window = traced_window();
    // The first row and column count from 0 and are shown with 1 added, while the last ones are
    // shown as they stand: 0 and 200 read as 1 to 200. The last ones are also cut to the picture,
    // which in a continued trace can be smaller than the options say.
    Render_Message("Output Options\n  Image resolution %d by %d (rows %d to %d, columns %d to %d).\n", window.width,
                   window.height, window.first_line.value_or(options.first_line) + 1,
                   std::min(options.last_line, window.height), window.first_column.value_or(options.first_column) + 1,
                   std::min(options.last_column, window.width));
    if (options.Output_to_File)
        echo_output_file();
    else if (options.Display)
        Warning_Message(0, "  Rendering to screen only. No file output.\n");
    else
        Warning_Message(0, "  Rendering to nothing! No screen or file output.\n");

    item("  Graphic display.....", options.Display);
    if (options.Display)
        Render_Message("  (type: %c, palette: %c, gamma: %4.2g)", options.display_adapter, options.palette,
                       options.display_gamma);
    end_line();
    item("  Mosaic preview......", options.Preview_Active);
    if (options.Preview_Active)
        Render_Message("  (pixel sizes %d to %d)", options.preview_start_size, options.preview_end_size);
    end_line();
    item("  Continued trace.....", options.Continue_Trace);
    item("  Allow interruption..", options.Test_Abort);
    item("  Pause when done.....", options.Pause_When_Done);
    end_line();
    item("  Verbose messages....", options.Verbose);
    end_line();
}

void echo_tracing_options()
{
    Render_Message("Tracing Options\n  Quality: %2d\n", options.quality);
    item("  Bounding boxes......", options.bounding);
    if (options.bounding)
        Render_Message("  Bounding threshold: %d ", options.bounding_threshold);
    end_line();
    item("  Light Buffer........", options.Light_Buffer);
    item("  Vista Buffer........", options.Vista_Buffer);
    // Drawing the vista buffer takes both a display and a buffer, so its state is left out without
    // them.
    if (options.Display && options.Vista_Buffer)
        item("  Draw Vista Buffer...", options.Draw_Vistas);
    end_line();
    item("  Antialiasing........", options.Antialias);
    if (options.Antialias)
        Render_Message("  (Method %d, Threshold %.3f, Depth %d, Jitter %.2f)", options.sampling_method,
                       options.antialias_threshold, options.antialias_depth, options.jitter_amount);
    end_line();
    item("  Radiosity...........", options.Radiosity);
    end_line();
}

void echo_animation_options()
{
    Render_Message("Animation Options\n");
    if (options.animation_on) {
        Render_Message("  Initial Frame..%8d  Final Frame....%8d\n", options.initial_frame, options.final_frame);
        Render_Message("  Initial Clock..%8.3f  Final Clock....%8.3f\n", options.initial_clock, options.final_clock);
        item("  Cyclic Animation....", options.Cyclic_Animation);
        item("  Field render........", options.field_render);
        item("  Odd lines/frames....", options.odd_field);
    } else {
        Render_Message("  Clock value....%8.3f  (Animation off)", options.clock);
    }
    end_line();
}

void echo_redirecting_options()
{
    constexpr std::pair<Stream, const char*> LABELS[]{
        {ALL_STREAM, "  All Streams to console........."},        {DEBUG_STREAM, "  Debug Stream to console........"},
        {FATAL_STREAM, "  Fatal Stream to console........"},      {RENDER_STREAM, "  Render Stream to console......."},
        {STATISTICS_STREAM, "  Statistics Stream to console..."}, {WARNING_STREAM, "  Warning Stream to console......"},
    };
    Render_Message("Redirecting Options\n");
    for (const auto& [stream, label] : LABELS) {
        // The table gives the order and the labels, and the stream is the index into the options.
        // Console and file are independent, so a stream can go to both.
        const auto& [console, file_name] = options.streams[stream];
        item(label, console);
        if (!file_name.empty())
            Render_Message("  and file %s", file_name.c_str());
        end_line();
    }
}

} // namespace

void Echo_Options()
{
    echo_parsing_options();
    echo_output_options();
    echo_tracing_options();
    echo_animation_options();
    echo_redirecting_options();
}

} // namespace halcyra
