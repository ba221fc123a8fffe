#include "driver/render_window.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/settable_options.h"

#include <bit>

namespace halcyra {
namespace {

constinit Options& option_record = settable_options();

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

void refuse_empty_window()
{
    if (options.first_column >= options.last_column || options.first_line >= options.last_line)
        Fatal_Error("The render window (rows %d to %d, columns %d to %d) holds no pixel.\n", options.first_line + 1,
                    options.last_line, options.first_column + 1, options.last_column);
}

int settled_preview_size(int given, const char* key)
{
    const int size = std::max(given, 1);
    const auto power_of_two_floor = static_cast<int>(std::bit_floor(static_cast<unsigned>(size)));
    if (power_of_two_floor != size)
        Warning_Message(0, "%s must be a power of 2. Changing to %d.\n", key, power_of_two_floor);
    return power_of_two_floor;
}

void settle_preview()
{
    const int start = settled_preview_size(options.preview_start_size, "Preview_Start_Size");
    const int end = settled_preview_size(options.preview_end_size, "Preview_End_Size");
    option_record.Preview_Active = start >= 2;
    option_record.preview_start_size = start;
    option_record.preview_end_size = option_record.Preview_Active ? std::clamp(end, 2, start) : 1;
}

} // namespace

void settle_preview_and_window()
{
    requested = {{options.first_column, options.last_column}, {options.first_line, options.last_line}};
    resettle_window();
    settle_preview();
}

void resettle_window()
{
    const int width = options.screen_width, height = options.screen_height;
    if (width < 1 || height < 1)
        Fatal_Error("Illegal image size %d x %d.\n", width, height);

    const int last_column = settled_last(requested.columns.last, options.last_column_fraction, width);
    option_record.first_column = settled_first(requested.columns.first, option_record.first_column_fraction, width);
    option_record.last_column = last_column < 0 ? width : last_column;
    option_record.first_line = settled_first(requested.rows.first, option_record.first_line_fraction, height);
    option_record.last_line = settled_last(requested.rows.last, option_record.last_line_fraction, height);
    refuse_empty_window();
}

void start_window_at(int column)
{
    option_record.first_column = column;
    refuse_empty_window();
}

} // namespace halcyra
