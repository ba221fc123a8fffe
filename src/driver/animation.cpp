/*
 * Settles the range of frames and clocks, then renders the frames in turn with shell-outs before
 * and after. settle_animation comes first, because the loop reads the final frame and clock step
 * that it fixes. The settling functions write through `settling` and read the results back through
 * `options`, so both must name the same record. A single image is settled as frames 0 to 0, which
 * lets one loop serve both cases.
 */
#include "driver/animation.h"

#include "core/counters.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"
#include "driver/output_image.h"
#include "driver/render_frame.h"
#include "driver/shellouts.h"
#include "driver/statistics_report.h"

namespace halcyra {
namespace {

/// In a cyclic animation the final clock belongs to the frame after the last, which is the first again.
double clock_steps()
{
    // The conversion to double comes before the subtraction, which therefore can't overflow an
    // int. Frames 1 to 10 make 9 steps, or 10 when cyclic.
    return static_cast<double>(options.final_frame) - options.initial_frame + (options.Cyclic_Animation ? 1 : 0);
}

void settle_frame_digits(Options& settling)
{
    settling.frame_digits = 1;
    // One digit for each division by ten: 250 goes to 25 and then 2, which makes three digits.
    for (int rest = options.final_frame; rest > 9; rest /= 10)
        ++settling.frame_digits;
    if (options.frame_digits >= FRAME_NAME_LENGTH)
        Fatal_Error("Can't render %ld frames requiring %d chars with %d width filename.\n",
                    long{options.final_frame} - options.initial_frame + 1, options.frame_digits, FRAME_NAME_LENGTH);
}

/// Narrows the frames to the subset. Each keeps the clock that it has in the whole animation, to single precision.
void settle_subset(Options& settling)
{
    // Taken before anything is narrowed, since clock_steps() reads the very frames that change
    // below. Frames 1 to 11 with clocks 0 to 1 give 10 steps of about 0.1.
    const double steps = clock_steps();
    const auto span = static_cast<float>(options.final_clock - options.initial_clock);
    // A single frame that isn't cyclic has no steps, and dividing by them must be avoided.
    const double step = steps == 0 ? 0 : span / static_cast<float>(steps);
    // Rounds to the nearest whole step: 0.25 of 10 steps is 2.5, which becomes 3.
    const auto steps_into = [&](double fraction) { return std::trunc(steps * fraction + 0.5); };

    // A fraction replaces a start frame given by number. In the example, 0.25 gives frame 3 + 1 =
    // 4.
    if (options.subset_start_fraction != UNSET)
        settling.subset_start_frame = to_integer(steps_into(settling.subset_start_fraction) + settling.initial_frame);
    if (options.subset_start_frame != UNSET) {
        // The clock moves first, because it needs the old initial frame: three steps on, it is
        // about 0.3.
        settling.initial_clock += step * (static_cast<double>(settling.subset_start_frame) - settling.initial_frame);
        settling.initial_frame = settling.subset_start_frame;
    }
    // Works back from the final frame, as the initial one may have moved by now: 0.75 gives 8 + 11
    // - 10 = 9, and the final clock drops by two steps to about 0.8.
    if (options.subset_end_fraction != UNSET)
        settling.subset_end_frame = to_integer(steps_into(settling.subset_end_fraction) + settling.final_frame - steps);
    if (options.subset_end_frame != UNSET) {
        settling.final_clock -= step * (static_cast<double>(settling.final_frame) - settling.subset_end_frame);
        settling.final_frame = settling.subset_end_frame;
    }
    if (options.final_frame < options.initial_frame)
        Fatal_Error("Final frame %d is less than Start Frame %d\ndue to bad subset specification.\n",
                    options.final_frame, options.initial_frame);
}

void settle_frames(Options& settling)
{
    if (options.clock != 0)
        Warning_Message(0, "Attempted to set single clock value in multi frame\nanimation. Clock value overridden.\n");
    if (options.initial_frame == UNSET)
        settling.initial_frame = 1;
    if (options.final_frame < options.initial_frame)
        Fatal_Error("Final frame %d is less than Start Frame %d.\n", options.final_frame, options.initial_frame);
    // Digits are counted before the subset narrows the range, so the width follows the whole
    // animation: frames 1 to 9 out of 250 still get three digits.
    settle_frame_digits(settling);
    settle_subset(settling);
    // The steps are counted afresh for the narrowed range. With none, clock_delta keeps its value.
    if (clock_steps() != 0)
        settling.clock_delta = (settling.final_clock - settling.initial_clock) / clock_steps();
}

bool skips(Shellout_Action action)
{
    return action == Shellout_Action::Skip_One || action == Shellout_Action::Skip_All;
}

/// False when a shell-out ends the animation.
bool render_frame_with_shellouts(Statistics& totals)
{
    make_frame_file_name();
    // Either skip passes over the rendering and the post-frame shell-out. Skip_One lets the loop
    // go on to the next frame; Skip_All ends it.
    if (const Shellout_Action action = Run_Shellout(PRE_FRAME); skips(action))
        return action == Shellout_Action::Skip_One;
    Render_Frame();
    if (options.animation_on) {
        // Added and then cleared, so that no frame is counted twice in the totals.
        add_counters(totals, frame_statistics());
        clear_frame_statistics();
    }
    // After the frame, Skip_One ends the animation just as Skip_All does.
    return !skips(Run_Shellout(POST_FRAME));
}

void render_frames()
{
    Statistics totals;
    // The limit keeps the increment below from overflowing when the final frame is the largest
    // int.
    while (render_frame_with_shellouts(totals) && run_state.frame_number < std::numeric_limits<int>::max()) {
        run_state.clock += options.clock_delta;
        if (++run_state.frame_number > options.final_frame)
            break;
    }
    if (options.animation_on) {
        Statistics_Message("\nTotal Statistics");
        Report_Statistics(totals);
    }
}

} // namespace

void settle_animation(Options& settling)
{
    settling.animation_on = settling.final_frame != UNSET;
    if (options.animation_on) {
        settle_frames(settling);
    } else {
        // Replaces the UNSET final frame, which the render loop would otherwise compare with.
        settling.initial_frame = settling.final_frame = 0;
        settling.initial_clock = settling.clock;
        settling.final_clock = 0;
    }
    // Comes last, so that the clock starts at the first frame of the subset and any single clock
    // value gives way in an animation.
    settling.clock = settling.initial_clock;
}

void render_animation()
{
    // Skip_All leaves at once, without the post-scene shell-out; Skip_One drops the frames but
    // still runs it.
    const Shellout_Action action = Run_Shellout(PRE_SCENE);
    if (action == Shellout_Action::Skip_All)
        return;
    if (action != Shellout_Action::Skip_One)
        render_frames();
    Run_Shellout(POST_SCENE);
}

} // namespace halcyra
