/*
 * Writes the status line piece by piece, and only in a verbose render. A row is opened with the
 * time and line number, which also notes the radiosity sample count; the closing call reports the
 * samples added since, so it must follow the opening of the same row. Lines end in a carriage
 * return, so that the next overwrites them.
 */
#include "render/progress.h"

#include "core/messages.h"
#include "core/run_state.h"
#include "core/timing.h"
#include "render/radiosity_cache.h"

namespace halcyra {
namespace {

constexpr int STATUS_LINE_WIDTH = 70;

std::uint64_t radiosity_samples_before_row = 0;

long radiosity_samples_in_row()
{
    return static_cast<long>(radiosity.samples_calculated - radiosity_samples_before_row);
}

void show_elapsed_time()
{
    const double elapsed = seconds_since_frame_start();
    if (elapsed > 0) {
        const auto [hours, minutes, seconds] = seconds_to_hms(elapsed);
        Status_Message("%3ld:%02ld:%02ld ", hours, minutes, to_integer<long>(seconds));
    } else {
        // As wide as the time it replaces, ten characters, so the rest of the line stays in place.
        Status_Message("  -:--:-- ");
    }
}

} // namespace

void status_line(int y, std::optional<int> block_size)
{
    if (!options.Verbose)
        return;
    show_elapsed_time();
    Status_Message("Rendering line %4d of %4d", y - run_state.first_line + 1,
                   run_state.picture.last_line - run_state.first_line);
    // The two blanks wipe what a longer size left, as when 8x8 follows 16x16, and the backspaces
    // step back over them.
    if (block_size)
        Status_Message(" at %dx%d  \b\b", *block_size, *block_size);
    if (!run_state.antialias)
        Status_Message(". ");
    radiosity_samples_before_row = radiosity.samples_calculated;
}

void end_row_status(int supersampled_pixels)
{
    if (!options.Verbose)
        return;
    if (run_state.antialias && options.Radiosity)
        Status_Message(" supersampled %d, %ld radiosity.", supersampled_pixels, radiosity_samples_in_row());
    else if (run_state.antialias)
        Status_Message(" supersampled %d times.", supersampled_pixels);
    else if (options.Radiosity)
        Status_Message("  %ld radiosity samples.", radiosity_samples_in_row());
    Status_Message("       \r");
}

void end_mosaic_row_status()
{
    if (options.Verbose)
        Status_Message("\r");
}

void end_pretrace_row_status()
{
    if (options.Verbose)
        Status_Message("  %ld radiosity samples.    \r", radiosity_samples_in_row());
}

void clear_status_line()
{
    if (options.Verbose)
        Status_Message("%*s\r", STATUS_LINE_WIDTH, "");
}

} // namespace halcyra
