#include "render/render_loops.h"

#include "core/abort_report.h"
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "imagefiles/output_file.h"
#include "platform/dos/display.h"
#include "platform/dos/platform.h"
#include "render/antialiasing.h"
#include "render/focal_blur.h"
#include "render/frame.h"
#include "render/pixels.h"
#include "render/primary_rays.h"
#include "render/progress.h"
#include "render/vista_buffer.h"

#include <array>

namespace halcyra {
namespace {

struct Pixel_Row {
    Tracked_Vector<Colour, "line buffer"> colours;
    Tracked_Vector<bool, "line flags"> supersampled;
};

/// Of a continued file, method 1 of antialiasing traces this many rows again (see retrace_rows_in_file). What the file
/// leaves open of the first of them reaches the first new row only through pixels whose comparisons it decides, and
/// those grow fewer with every row between.
constexpr int ROWS_TRACED_AGAIN = 6;

/// Antialiasing may still change the row above the one in hand, so each row is written one row late.
struct Renderer_Globals {
    Pixel_Row previous, current;
    int supersample_count = 0; ///< since the row began
    int top_row = 0;           ///< the first row traced, which is compared with none above it
    int rows_read_back = 0;    ///< from a continued file
    /// The last rows that a continued file holds, as read; row y is entry y modulo their number.
    std::array<Tracked_Vector<Colour, "line buffer">, ROWS_TRACED_AGAIN> rows_in_file;
};

Renderer_Globals renderer;

/// Where row y of a continued file is kept, as read.
std::span<Colour> row_in_file(int y)
{
    return renderer.rows_in_file[static_cast<std::size_t>(y + ROWS_TRACED_AGAIN) % ROWS_TRACED_AGAIN];
}

/// Every row is, unless fields are rendered.
bool is_in_field(int y)
{
    const bool even_field = (run_state.frame_number % 2 != 0) == options.odd_field;
    return !options.field_render || (y >= run_state.first_line && (y % 2 == 0) == even_field);
}

/// Without antialiasing a pixel does not change once it is traced, so a row goes to the display in pieces: whenever
/// the screen is about to be brought up to date, and when the row is done. These are the pixels traced and not yet
/// shown.
struct Held_Pixels {
    int y = 0, first = 0, end = 0;
};

Held_Pixels held;

void show_held_pixels()
{
    plot_row(held.first, held.y, std::span(renderer.current.colours).subspan(held.first, held.end - held.first));
    held.first = held.end;
}

/// The rows above the window may be traced too, but nobody is to see them.
void show_pixel(const Pixel_Row& row, int x, int y)
{
    if (y >= run_state.first_line)
        plot_pixel(x, y, row.colours[x]);
}

/// Writes the previous row as the one above `y`, if that lies in the window.
void write_row_above(int y)
{
    if (options.Output_to_File && y > run_state.first_line)
        output_handle->Write_Line(renderer.previous.colours);
}

/// Of the rows traced unseen, only the one just above the window has a status line: those that a continued trace
/// traces again above it have none.
bool has_status_line(int y)
{
    return y >= run_state.first_line - 1;
}

void start_line(int y)
{
    if (has_status_line(y))
        status_line(y);
    renderer.supersample_count = 0;
    Select_Vista_Row(y);
}

void finish_line(int y)
{
    write_row_above(y);
    if (has_status_line(y))
        end_row_status(renderer.supersample_count);
    std::swap(renderer.previous, renderer.current);
}

void supersample(Pixel_Row& row, int x, int y)
{
    row.colours[x] = supersample_pixel(row.colours[x], x, y);
    row.supersampled[x] = true;
    ++renderer.supersample_count;
}

/// Whether a finished pixel differs from `colour`. If so, it is supersampled, unless it has been.
bool refine_neighbour(Pixel_Row& row, int x, int y, const Colour& colour)
{
    if (!needs_antialiasing(row.colours[x], colour))
        return false;
    if (!row.supersampled[x]) {
        supersample(row, x, y);
        show_pixel(row, x, y);
    }
    return true;
}

/// Supersamples both pixels of each differing pair that a new pixel makes with those to its left and above it.
void antialias_test(int x, int y)
{
    Pixel_Row& row = renderer.current;
    row.supersampled[x] = false;
    const bool has_row_above = y > renderer.top_row && !options.field_render;
    const bool differs_from_left =
        x > run_state.picture.first_column && refine_neighbour(row, x - 1, y, row.colours[x]);
    const bool differs_from_above = has_row_above && refine_neighbour(renderer.previous, x, y - 1, row.colours[x]);
    if (differs_from_left || differs_from_above)
        supersample(row, x, y);
}

void render_row(int y)
{
    const bool antialias = run_state.antialias && is_in_field(y);
    const bool holds_pixels = !antialias && y >= run_state.first_line;
    start_line(y);
    held = {y, run_state.picture.first_column, run_state.picture.first_column};
    if (holds_pixels)
        Display_Hold_Pixels(show_held_pixels);
    const Trace_Context context = camera_ray_context();
    for (int x = run_state.picture.first_column; x < run_state.picture.last_column; ++x) {
        Poll_User_Abort();
        renderer.current.colours[x] = Trace_Pixel(x, y, context);
        if (antialias) {
            antialias_test(x, y);
            show_pixel(renderer.current, x, y);
        }
        held.end = x + 1;
    }
    if (holds_pixels) {
        show_held_pixels();
        Display_Hold_Pixels(nullptr);
    }
    finish_line(y);
}

void render_row(int y, Adaptive_Sampler& sampler)
{
    const bool antialias = is_in_field(y);
    start_line(y);
    for (int x = run_state.picture.first_column; x < run_state.picture.last_column; ++x) {
        Poll_User_Abort();
        const auto [colour, subdivided] = sampler.sample_pixel(x, y, antialias);
        renderer.current.colours[x] = colour;
        renderer.supersample_count += subdivided;
        show_pixel(renderer.current, x, y);
    }
    finish_line(y);
}

/// How many of red, green and blue a file that holds `colour` gives back as `read_back`.
int channels_read_back_as(const Colour& colour, const Colour& read_back)
{
    const Colour written = output_handle->colour_read_back(colour);
    return (written.red == read_back.red) + (written.green == read_back.green) + (written.blue == read_back.blue);
}

/// Gives a pixel the colour of its own sample, or the supersampled one where the file shows that.
void take_colour_in_file(Pixel_Row& row, int x, const Colour& own_sample, const Colour& supersampled,
                         const Colour& in_file)
{
    row.supersampled[x] = channels_read_back_as(supersampled, in_file) > channels_read_back_as(own_sample, in_file);
    row.colours[x] = row.supersampled[x] ? supersampled : own_sample;
}

/// Traces a row of the file again, as the file shows it, into the previous row.
void rebuild_row_in_file(int y, std::span<const Colour> in_file)
{
    Select_Vista_Row(y);
    Pixel_Row& row = renderer.current;
    for (int x = run_state.picture.first_column; x < run_state.picture.last_column; ++x) {
        Poll_User_Abort();
        const Colour own_sample = Trace_Pixel(x, y);
        const bool shown = channels_read_back_as(own_sample, in_file[x]) == 3;
        take_colour_in_file(row, x, own_sample, shown ? own_sample : supersample_pixel(own_sample, x, y), in_file[x]);
    }
    std::swap(renderer.previous, renderer.current);
}

/// Of the previous row's supersampled pixels, keeps those that the file shows so.
void keep_supersampled_in_file(int y, std::span<const Colour> in_file)
{
    Pixel_Row& row = renderer.previous;
    for (int x = run_state.picture.first_column; x < run_state.picture.last_column; ++x)
        if (row.supersampled[x] && channels_read_back_as(row.colours[x], in_file[x]) < 3)
            take_colour_in_file(row, x, Trace_Pixel(x, y), row.colours[x], in_file[x]);
}

/// Method 1 compares the first new row with the row above as it stood then: supersampled where the comparisons of its
/// own row had it so, and in full precision. The file holds that row in bytes, and supersampled also where the
/// comparisons of the row that was lost had it so. So the last rows of the file are traced again, neither shown nor
/// written: the first of them as the file shows it, each later one as it was first traced, below the one before, but
/// supersampled only where the file shows it so. A file of fewer rows is traced again from the row above its first, as
/// its trace began.
void retrace_rows_in_file()
{
    const int again = std::min(renderer.rows_read_back, ROWS_TRACED_AGAIN);
    const int first = run_state.first_line - again;
    renderer.top_row = first;
    if (renderer.rows_read_back > again) {
        rebuild_row_in_file(first, row_in_file(first));
    } else {
        renderer.top_row = first - 1;
        render_row(first - 1);
        render_row(first);
        keep_supersampled_in_file(first, row_in_file(first));
    }
    for (int y = first + 1; y < run_state.first_line; ++y) {
        render_row(y);
        keep_supersampled_in_file(y, row_in_file(y));
    }
}

[[noreturn]] void abort_render()
{
    Render_Message("\nAborting render...\n");
    Display_Close();
    report_aborted_frame();
    Fatal_Error("User abort.\n");
}

} // namespace

void Init_Renderer()
{
    for (Pixel_Row* row : {&renderer.previous, &renderer.current}) {
        row->colours.assign(run_state.picture.width, Colour{});
        row->supersampled.assign(run_state.picture.width, false);
    }
    if (frame.camera->has_focal_blur())
        Init_Focal_Blur(*frame.camera);
    Init_Primary_Rays();
}

void Free_Renderer()
{
    Display_Hold_Pixels(nullptr); // they are about to go
    renderer = {};
    Free_Focal_Blur();
}

void Reload_Partial_Output(const std::string& file_name)
{
    for (auto& row : renderer.rows_in_file)
        row.assign(run_state.picture.width, Colour{});
    // A file that does not record the row at which its trace began holds the rows of the window, settled by now.
    if (!output_handle->first_line)
        output_handle->next_row = run_state.picture.first_line;
    Read_Result result;
    while ((result = output_handle->Read_Line(row_in_file(output_handle->next_row))) == Read_Result::Row) {
        ++renderer.rows_read_back;
        plot_row(0, output_handle->next_row - 1, row_in_file(output_handle->next_row - 1));
    }
    run_state.first_line = output_handle->next_row;

    output_handle->Close();
    if (result != Read_Result::End)
        Fatal_Error("Error reading aborted data file.\n");
    if (!output_handle->Open(file_name, options.Buffer_Output ? options.buffer_size : 0, Open_Mode::Append))
        Fatal_Error("Error opening output file.\n");
}

void Render_Rows()
{
    if (run_state.first_line >= run_state.picture.last_line)
        return;
    // Method 1 compares with the row above. A field may repeat it, and a file does not give colours back exactly.
    renderer.top_row = run_state.first_line - 1;
    if (run_state.antialias && renderer.rows_read_back > 0 && !options.field_render)
        retrace_rows_in_file();
    else if (run_state.antialias || (renderer.rows_read_back > 0 && !is_in_field(run_state.first_line)))
        render_row(run_state.first_line - 1);
    for (int y = run_state.first_line; y < run_state.picture.last_line; ++y)
        if (run_state.antialias || is_in_field(y))
            render_row(y);
        else
            write_row_above(y); // the previous row stays, and so stands in for this one
    // The last row is compared with no row below, even where the picture goes on below the window.
    write_row_above(run_state.picture.last_line);
}

void Render_Rows_Adaptive()
{
    if (!run_state.antialias) {
        Render_Rows();
        return;
    }
    Adaptive_Sampler sampler;
    for (int y = run_state.first_line; y < run_state.picture.last_line; ++y)
        render_row(y, sampler);
    write_row_above(run_state.picture.last_line);
}

void Poll_User_Abort(bool force)
{
    if (force) {
        run_state.user_abort = true;
    } else if (run_state.abort_countdown > 1) {
        --run_state.abort_countdown;
    } else {
        run_state.abort_countdown = options.abort_count;
        Check_User_Abort();
    }
    if (run_state.user_abort)
        abort_render();
}

} // namespace halcyra
