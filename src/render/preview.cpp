/*
 * Traces one pixel for each block of the window, in passes of shrinking blocks. Both previews hand
 * a visitor to the same loop, which goes through the blocks row by row, keeps the status line and
 * polls for an abort. The mosaic only draws what it traces; the pretrace also works on the shared
 * radiosity state, which it resets before its first pass and finishes after its last.
 */
#include "render/preview.h"

#include "core/run_state.h"
#include "platform/dos/display.h"
#include "render/pixels.h"
#include "render/progress.h"
#include "render/radiosity_cache.h"
#include "render/render_loops.h"
#include "textures/random.h"

namespace halcyra {
namespace {

// The sizes of the pretrace's blocks
constexpr int DEFAULT_PRETRACE_SIZE = 8;
// At size 4 the sample lies 1 to 3 pixels into the block. At size 2 it could fall 2 pixels in,
// outside the block.
constexpr int LEAST_PRETRACE_SIZE = 4;
constexpr int LARGEST_SHADED_SIZE = 8;

/// A block's sample is one of this many pixels across its middle.
constexpr int PRETRACE_SPREAD = 3;

/// A square of pixels, of which only the part in the window is drawn.
struct Block {
    int x, y, size;

    // The window ends before last_column: with an end of 100, a block of size 8 at 96 is 4 wide.
    int width() const { return std::min(size, run_state.picture.last_column - x); }
    int height() const { return std::min(size, run_state.picture.last_line - y); }
};

template <class Visit>
void for_each_block(int size, const Visit& visit, void (&end_status)())
{
    // Stepping by the clipped height makes the last row of blocks end exactly at last_line.
    for (Block block{0, run_state.first_line, size}; block.y < run_state.picture.last_line; block.y += block.height()) {
        status_line(block.y, size);
        for (block.x = run_state.picture.first_column; block.x < run_state.picture.last_column;
             block.x += block.width()) {
            Poll_User_Abort();
            visit(block);
        }
        end_status();
    }
}

void draw_flat(const Block& block, const Display_Colour& colour)
{
    // The far corner is inclusive, hence the - 1.
    Display_Plot_Rect(block.x, block.y, block.x + block.width() - 1, block.y + block.height() - 1, colour.red,
                      colour.green, colour.blue);
}

/// The colour `step` steps of `steps` from one to the other.
Display_Colour between(const Display_Colour& from, const Display_Colour& to, int step, int steps)
{
    // Integer steps: from 0 to 200, step 2 of 8 gives (6 * 0 + 2 * 200) / 8 = 50.
    const auto mix = [&](int a, int b) { return ((steps - step) * a + step * b) / steps; };
    return {mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue)};
}

/// Draws the blocks of a pass so that each runs from the colours of its left and upper neighbours to its own.
class Block_Shader {
public:
    // Blocks must come from left to right and from the top row down, since each reads the colours
    // that its neighbours left in the two rows. Only the entries at the blocks' left columns are
    // written.
    void draw(const Block& block, const Display_Colour& colour)
    {
        const bool starts_row = block.x == run_state.picture.first_column;
        // What was the current row becomes the one above; its old entries are overwritten as the
        // new row proceeds.
        if (starts_row)
            std::swap(above, current);
        // The first row has nothing above it, so each block stands in as its own upper neighbour.
        if (block.y == run_state.first_line)
            above[block.x] = colour;
        current[block.x] = colour;

        const Display_Colour& top_left = starts_row ? colour : above[block.x - block.size];
        const Display_Colour& bottom_left = starts_row ? colour : current[block.x - block.size];
        for (int j = 0; j < block.height(); ++j) {
            const Display_Colour left = between(top_left, bottom_left, j, block.size);
            const Display_Colour right = between(above[block.x], colour, j, block.size);
            for (int i = 0; i < block.width(); ++i) {
                const auto [red, green, blue] = between(left, right, i, block.size);
                Display_Plot(block.x + i, block.y + j, red, green, blue);
            }
        }
    }

private:
    using Row = Tracked_Vector<Display_Colour, "mosaic row buffer">;
    // Indexed by picture column, not by block. It must be declared before the other row, which
    // starts as its copy.
    Row above = Row(std::max(run_state.picture.last_column, 0));
    Row current = above;
};

void pretrace_pass(int size, const Trace_Context& context)
{
    // Made afresh for each pass, because the stored colours are spaced by the block size.
    Block_Shader shader;
    const auto trace_block = [&](const Block& block) {
        const int middle = size / 2 - 1;
        const int x = block.x + middle + random_next() % PRETRACE_SPREAD;
        const int y = block.y + middle + random_next() % PRETRACE_SPREAD;
        // Traced even without a display, since the tracing is what fills the radiosity cache.
        const Display_Colour colour = colour_to_bytes(Trace_Pixel(x, y, context));
        if (options.Display && size <= LARGEST_SHADED_SIZE)
            shader.draw(block, colour);
        else if (options.Display)
            draw_flat(block, colour);
    };
    for_each_block(size, trace_block, end_pretrace_row_status);
}

} // namespace

void Render_Mosaic_Preview(int start_size, int end_size)
{
    // The lower bound of 1 ends the loop after size 1, before a size of 0 could be divided by.
    for (int size = start_size; size >= std::max(end_size, 1); size /= 2) {
        const auto starts_larger_block = [&](int offset) { return offset / size % 2 == 0; };
        const auto trace_block = [&](const Block& block) {
            // A block that starts where one of the previous pass did has the same sample pixel,
            // and its colour is still on show. At size 4, offset (8, 0) is skipped and (4, 0) is
            // traced.
            const bool already_shown = size != start_size
                && starts_larger_block(block.x - run_state.picture.first_column)
                && starts_larger_block(block.y - run_state.first_line);
            if (!already_shown)
                draw_flat(block, colour_to_bytes(Trace_Pixel(block.x, block.y)));
        };
        for_each_block(size, trace_block, end_mosaic_row_status);
    }
}

void Render_Radiosity_Pretrace(int start_size, int end_size)
{
    if (start_size == 1)
        start_size = end_size = DEFAULT_PRETRACE_SIZE;
    end_size = std::max(end_size, LEAST_PRETRACE_SIZE);
    start_size = options.Display ? std::max(start_size, LEAST_PRETRACE_SIZE) : end_size;
    // Makes sure of at least one pass. With a display, 16 and 2 give the sizes 16, 8 and 4;
    // without one, only 4.
    end_size = std::min(end_size, start_size);

    // Samples taken under a stricter bound lie closer together, so that the render proper needs few more.
    Trace_Context context = camera_ray_context();
    context.radiosity_error_scale = radiosity.settings.radiosity_low_error_factor;
    radiosity.first_bounce_sum = {};
    radiosity.first_bounce_count = 0;

    for (int size = start_size; size >= end_size; size /= 2) {
        pretrace_pass(size, context);
        // Done once, after the coarsest pass, so that any finer passes run with the settled
        // brightness.
        if (size == start_size)
            settle_radiosity_brightness();
    }
    clear_status_line();
    finish_radiosity_pretrace();
}

} // namespace halcyra
