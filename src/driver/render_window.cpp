#include "driver/render_window.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"

#include <bit>

namespace halcyra {
namespace {

struct Span {
    int first, last;
};

/// As the user gave them.
struct {
    Span columns, rows;
} requested;

int settled_first(int given, double fraction, int size)
{
    return std::max(fraction > 0 ? to_integer(fraction * size) : given, 1) - 1;
}

int settled_last(int given, double fraction, int size)
{
    return std::min(given == UNSET ? to_integer(fraction * size) : given, size);
}

/// Of the options at start-up, or of the picture as it is written.
void refuse_empty_window(const auto& window)
{
    if (window.first_column >= window.last_column || window.first_line >= window.last_line)
        Fatal_Error("The render window (rows %d to %d, columns %d to %d) holds no pixel.\n", window.first_line + 1,
                    window.last_line, window.first_column + 1, window.last_column);
}

void settle_window(auto& window, int width, int height)
{
    if (width < 1 || height < 1)
        Fatal_Error("Illegal image size %d x %d.\n", width, height);

    const int last_column = settled_last(requested.columns.last, options.last_column_fraction, width);
    window.first_column = settled_first(requested.columns.first, options.first_column_fraction, width);
    window.last_column = last_column < 0 ? width : last_column;
    window.first_line = settled_first(requested.rows.first, options.first_line_fraction, height);
    window.last_line = settled_last(requested.rows.last, options.last_line_fraction, height);
    refuse_empty_window(window);
}

int settled_preview_size(int given, const char* key)
{
    const int size = std::max(given, 1);
    const auto power_of_two_floor = static_cast<int>(std::bit_floor(static_cast<unsigned>(size)));
    if (power_of_two_floor != size)
        Warning_Message(0, "%s must be a power of 2. Changing to %d.\n", key, power_of_two_floor);
    return power_of_two_floor;
}

void settle_preview(Options& settling)
{
    const int start = settled_preview_size(options.preview_start_size, "Preview_Start_Size");
    const int end = settled_preview_size(options.preview_end_size, "Preview_End_Size");
    settling.Preview_Active = start >= 2;
    settling.preview_start_size = start;
    settling.preview_end_size = settling.Preview_Active ? std::clamp(end, 2, start) : 1;
}

} // namespace

void settle_preview_and_window(Options& settling)
{
    requested = {{options.first_column, options.last_column}, {options.first_line, options.last_line}};
    settle_window(settling, options.screen_width, options.screen_height);
    settle_preview(settling);
}

void resettle_window()
{
    settle_window(run_state.picture, run_state.picture.width, run_state.picture.height);
}

void start_window_at(int column)
{
    run_state.picture.first_column = column;
    refuse_empty_window(run_state.picture);
}

} // namespace halcyra
