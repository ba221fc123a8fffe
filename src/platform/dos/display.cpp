// Opening and closing the graphics display.
#include "platform/dos/display.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/adapter_detection.h"
#include "platform/dos/palettes.h"
#include "platform/dos/platform.h"
#include "platform/dos/text_windows.h"
#include "platform/dos/video_modes.h"
#include "platform/pc/machine.h"

#include <utility>

namespace halcyra {
namespace {

using enum Adapter;

// The letters of the Video_Mode option that name no adapter.
constexpr char DETECT = '0', DETECT_AND_REPORT = '?';

// Gives the user time to read the report before the graphics mode replaces the text.
constexpr double REPORT_READING_SECONDS = 5;
constexpr int WIDEST_DITHERED_IMAGE = 2048;

// The inverse of the subtraction in named_or_detected_adapter. Adapters past 9 go on through the
// character codes, so 17 is 'A'.
char letter_of(Adapter type)
{
    return static_cast<char>('0' + static_cast<int>(type));
}

void report_detection(Adapter type)
{
    // Detection must have run first, since it sets has_512k.
    Render_Message("Display detected: (%c) %s Adapter", letter_of(type), adapter_name(type));
    Render_Message(", with %s 512K RAM\n", display.has_512k ? ">=" : "<");
    if (pc().host.has_text_screen())
        pc().host.sleep(REPORT_READING_SECONDS);
}

Adapter named_or_detected_adapter()
{
    if (run_state.display_adapter != DETECT && run_state.display_adapter != DETECT_AND_REPORT) {
        // A named adapter is taken at its word, without probing: '3' becomes adapter 3.
        const Adapter named{run_state.display_adapter - '0'};
        pc().expect_adapter(named);
        return named;
    }
    const Adapter detected = detect_svga_chipset();
    // Putting DETECT back makes the report appear once, though detection runs again for the next
    // display.
    if (std::exchange(run_state.display_adapter, DETECT) == DETECT_AND_REPORT)
        report_detection(detected);
    return display.has_512k ? detected : Simulated_SVGA;
}

Adapter choose_adapter(int width, int height)
{
    Adapter type = named_or_detected_adapter();
    if (type != Standard_VGA && type != VESA) {
        Warning_Message(0, "Future versions of Halcyra may no longer support mode '%c'='%s'\n", letter_of(type),
                        adapter_name(type));
        Warning_Message(0, "Only VESA VBE standard and generic VGA will be supported.\n");
    }
    // Must come before the comparison below, so that Cirrus is limited to 256 colours as well.
    if (type == Cirrus)
        type = Simulated_SVGA;
    if (type <= Simulated_SVGA)
        settle_for_256_colours();
    // An image of at most 320 by 200 needs no more than plain VGA, whatever the card, unless
    // direct colour is wanted.
    return width <= VGA_SCREEN.width && height <= VGA_SCREEN.height && !wants_direct_colour() ? Standard_VGA : type;
}

// Each axis is mapped by itself, so the picture's proportions may change. On a 640 by 480 screen,
// an image of 1000 by 400 is scaled by 0.64 across and moved down by 40 rows at full height.
Axis_Mapping map_axis(int image_size, int screen_size)
{
    if (screen_size < image_size)
        return {.scale = static_cast<double>(screen_size) / image_size};
    return {.offset = (screen_size - image_size) / 2};
}

void draw_outlines(int width, int height)
{
    Display_Plot_Box(0, 0, width - 1, height - 1, 255, 255, 255);
    // The second box marks the part being traced when it is not the whole image. last_column and
    // last_line lie one past that part, hence the subtraction.
    if (run_state.picture.first_column > 0 || run_state.picture.last_column < width || run_state.picture.first_line > 0
        || run_state.picture.last_line < height)
        Display_Plot_Box(run_state.picture.first_column, run_state.picture.first_line,
                         run_state.picture.last_column - 1, run_state.picture.last_line - 1, 0, 255, 0);
}

} // namespace

void Display_Init(int width, int height)
{
    // The exchange is reached only without a graphics screen, and lets the warning through once.
    if (!pc().host.has_graphics_screen() && !std::exchange(display.reported_unseen, true))
        Warning_Window_Out("\nNo window can be opened, so the graphics display is not seen.\n");

    // Taken before the mode changes, while the text is still there. It goes into the display's
    // state only once the mode is set.
    Saved_Screen text_screen = Save_Text_Screen();
    display.image_width = width;
    display.image_height = height;
    display.adapter_type = choose_adapter(width, height);
    if (!set_video_mode()) {
        Warning_Message(0, "Could not set graphics mode.  Display is turned off.");
        return;
    }
    if (display.mode.bits_per_pixel == 8)
        load_palette();
    // Must be set before draw_outlines, as plotting draws nothing while the display is off.
    display.display_on = true;
    display.saved_text_screen = std::move(text_screen);

    display.x_mapping = map_axis(width, display.mode.width);
    display.y_mapping = map_axis(height, display.mode.height);
    display.dithering =
        display.mode.bits_per_pixel <= 16 && width <= WIDEST_DITHERED_IMAGE && display.adapter_type != ATI_Wonder_XL;
    display.diffused_row = INT_MIN;
    // A width of 640 takes 643 entries: one left of column 0, 640 for the columns and two after
    // them. Filling them with zeros drops the errors of the previous frame.
    for (auto& row : display.error_rows)
        row.assign(display.mode.width + 3, Diffused_Error{});
    draw_outlines(width, height);
}

void Display_Finished()
{
    // Goes on only after the last frame or an abort. The bell rings even with the display off, but
    // then there is no picture to wait for.
    if (!options.Pause_When_Done || (run_state.frame_number < options.final_frame && !run_state.user_abort))
        return;
    pc().host.ring_bell();
    pc().host.ring_bell();
    if (display.display_on)
        Get_Key();
}

void Display_Hold_Pixels(void (*plot_held_pixels)())
{
    display.plot_held_pixels = plot_held_pixels;
}

void Display_Close()
{
    if (!display.display_on)
        return;
    // Pixels traced in the middle of a row, as before an abort, are seen too.
    if (const auto plot_held_pixels = std::exchange(display.plot_held_pixels, nullptr))
        plot_held_pixels();
    display.display_on = false;
    pc().show_picture();
    pm_real_int86(VIDEO_BIOS, {.eax = COLOUR_TEXT_MODE});
    Restore_Text_Screen(std::exchange(display.saved_text_screen, {}));
    // The restored screen dates from before this text was written, so it is shown again in the
    // fatal window.
    if (!display.covered_fatal_text.empty())
        Window_Repeat(text_windows().fatal, std::exchange(display.covered_fatal_text, {}));
}

} // namespace halcyra
