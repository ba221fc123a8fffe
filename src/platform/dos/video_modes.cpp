/*
 * Sets the graphics mode for the adapter in the display's state, which must be known beforehand
 * together with the image's size. A VESA adapter is handled by the VBE functions; others take a
 * row of ADAPTER_MODES, a BIOS call and, for some, direct writes to registers. Either way the
 * layout, the mapped window and the bank routine end up in the display's state. Where nothing fits
 * the adapter, set_video_mode changes the adapter type and perhaps the Palette option, so callers
 * should read both afterwards.
 */
#include "platform/dos/video_modes.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/card_access.h"
#include "platform/dos/display_state.h"
#include "platform/dos/vbe.h"

namespace halcyra {
namespace {

using enum Adapter;

/// A mode, and the call of the video BIOS that sets it.
struct Bios_Mode {
    std::uint16_t ax;
    Screen_Mode screen;
    // The call's second argument, such as the number of the underlying mode where ax asks a Tseng
    // for high colour.
    std::uint16_t bx = 0;
};

// One byte holds a pixel, so the pitch equals the width.
constexpr Screen_Mode indexed(int width, int height)
{
    return {width, height, width};
}

// Two bytes hold a pixel of 15 bits, so a width of 640 gives a pitch of 1280.
constexpr Screen_Mode high_colour(int width, int height)
{
    return {width, height, 2 * width, 15, FIELDS_555};
}

// The pitch is 360 / 4 = 90, since one address covers four pixels, one in each plane.
constexpr Screen_Mode UNCHAINED_SCREEN{360, 480, 90};

struct Adapter_Mode {
    Adapter adapter;
    Bios_Mode mode;
    bool for_high_colour = false; ///< the adapter's rows for the palette 'H', where it has such
};

/// An adapter takes the first of its rows that holds the image, or else its last.
constexpr Adapter_Mode ADAPTER_MODES[] = {
    {Standard_VGA, {VGA_MODE, VGA_SCREEN}},
    {Simulated_SVGA, {VGA_MODE, UNCHAINED_SCREEN}},
    {Tseng_3000, {VGA_MODE, VGA_SCREEN}},
    {Tseng_3000, {0x2D, indexed(640, 350)}},
    {Tseng_3000, {0x2E, indexed(640, 480)}},
    {Tseng_3000, {0x30, indexed(800, 600)}},
    {Tseng_4000, {VGA_MODE, VGA_SCREEN}},
    {Tseng_4000, {0x2D, indexed(640, 350)}},
    {Tseng_4000, {0x78, indexed(640, 400)}},
    {Tseng_4000, {0x2E, indexed(640, 480)}},
    {Tseng_4000, {0x30, indexed(800, 600)}},
    {Tseng_4000, {0x38, indexed(1024, 768)}},
    {Tseng_4000, {TSENG_SET_HIGH_COLOUR_MODE, high_colour(320, 200), VGA_MODE}, true},
    {Tseng_4000, {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 350), 0x2D}, true},
    {Tseng_4000, {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 400), 0x2F}, true},
    {Tseng_4000, {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 480), 0x2E}, true},
    {Tseng_4000, {TSENG_SET_HIGH_COLOUR_MODE, high_colour(800, 600), 0x30}, true},
    {ATT_VDC600, {0x5E, indexed(640, 400)}},
    {Oak, {0x53, indexed(640, 480)}},
    {Video_7, {VIDEO_7_SET_MODE, indexed(640, 480), 0x67}},
    {Paradise, {0x5F, indexed(640, 480)}},
    {Ahead_A, {0x61, indexed(640, 480)}},
    {Ahead_B, {0x61, indexed(640, 480)}},
    {Chips_And_Technologies, {0x78, indexed(640, 400)}},
    {Chips_And_Technologies, {0x79, indexed(640, 480)}},
    {ATI, {0x62, indexed(640, 480)}},
    {ATI, {0x63, indexed(800, 600)}},
    {ATI, {0x64, indexed(1024, 768)}},
    {Everex, {0x70, indexed(640, 480), 0x30}},
    {Trident, {0x5D, indexed(640, 480)}},
    {ATI_Wonder_XL, {0x72, high_colour(640, 480)}},
    {SpeedStar_24X, {0x72, {640, 480, 1920, 24, FIELDS_888_RED_FIRST}}},
    {SpeedStar_24X, {0x62, high_colour(640, 480)}, true},
    {SpeedStar_24X, {0x63, high_colour(800, 600)}, true},
};

/// Index and value: the timing of 360 x 480 pixels.
constexpr std::pair<std::uint8_t, std::uint8_t> UNCHAINED_TIMING[] = {
    {0x00, 0x6B}, {0x01, 0x59}, {0x02, 0x5A}, {0x03, 0x8E}, {0x04, 0x5E}, {0x05, 0x8A},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x13, 0x2D}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

bool holds_image(const Screen_Mode& screen)
{
    const bool width_matters = display.adapter_type != Chips_And_Technologies; // its modes are equally wide
    return display.image_height <= screen.height && (display.image_width <= screen.width || !width_matters);
}

// A row replaces the choice only while the choice is too small, so an adapter's rows must run from
// small to large. On a Tseng_3000, an image of 640 x 480 passes over 320 x 200 and 640 x 350 and
// stays with 640 x 480. Null means that the adapter has no rows at all.
const Bios_Mode* choose_mode(bool for_high_colour)
{
    const Bios_Mode* chosen = nullptr;
    for (const Adapter_Mode& row : ADAPTER_MODES)
        if (row.adapter == display.adapter_type && row.for_high_colour == for_high_colour
            && !(chosen && holds_image(chosen->screen)))
            chosen = &row.mode;
    // An adapter without rows for high colour is searched once more among its ordinary rows.
    return chosen || !for_high_colour ? chosen : choose_mode(false);
}

void require_high_colour_dac()
{
    const Registers dac = pm_real_int86(VIDEO_BIOS, {.eax = TSENG_GET_DAC_TYPE});
    if (low_byte(dac.eax) != 0x10 || low_byte(dac.ebx) == 0)
        Fatal_Error("High Color Palette Option Unavailable\n");
}

/// With its four planes addressed separately, any VGA has the memory for 360 x 480 pixels.
void unchain_vga_mode()
{
    write_register(MEMORY_MODE, 0x06);
    // With all four planes enabled, each write below clears four pixels: 90 * 480 = 43,200 writes
    // clear the 172,800 of the screen.
    write_register(MAP_MASK, 0x0F);
    for (int offset = 0; offset < UNCHAINED_SCREEN.pitch * UNCHAINED_SCREEN.height; ++offset)
        pc().poke(display.frame_window + offset, 0);
    // The sequencer is held in reset while the clock changes, and set running again afterwards.
    write_register(SEQUENCER_RESET, 0x01);
    pc().out8(MISC_OUTPUT_WRITE, 0xE7);
    write_register(SEQUENCER_RESET, 0x03);
    // The first eight CRT registers ignore writes while protected, so the protection has to go
    // before the table is written. Its entry for 0x11 sets that bit again, which is why it must
    // stay behind entries 0x00 to 0x07.
    write_register_bits(RETRACE_END, TIMING_PROTECTED, 0);
    for (const auto& [index, value] : UNCHAINED_TIMING)
        write_register({CRT_CONTROLLER, index}, value);
}

void enable_chips_extensions()
{
    constexpr Port SETUP_CONTROL = 0x46E8, EXTENSION_ENABLE = 0x103;
    // The order matters: EXTENSION_ENABLE is written between the two writes to SETUP_CONTROL.
    pc().out16(SETUP_CONTROL, 0x001E);
    pc().out16(EXTENSION_ENABLE, 0x0080);
    pc().out16(SETUP_CONTROL, 0x000E);
    pc().out8(CHIPS_INDEX, 0x10);
}

void set_bios_mode(const Bios_Mode& mode)
{
    // The DAC is checked while the earlier mode is still set.
    if (mode.ax == TSENG_SET_HIGH_COLOUR_MODE)
        require_high_colour_dac();
    pm_real_int86(VIDEO_BIOS, {.eax = mode.ax, .ebx = mode.bx});
    display.mode = mode.screen;
    display.frame_window = pm_map_physical_near(GRAPHICS_WINDOW, BANK_SIZE).value();
    display.bank_routine = svga_set_bank;
    // Adds to what is already known of the memory and does not clear it for other adapters.
    display.has_512k |= display.adapter_type == SpeedStar_24X;
    // This needs the BIOS mode as its starting point and the window mapped above, through which it
    // clears the screen.
    if (display.adapter_type == Simulated_SVGA)
        unchain_vga_mode();
    if (display.adapter_type == Chips_And_Technologies)
        enable_chips_extensions();
}

// Returns VGA_MODE both without a usable VBE and when no listed mode suits, which the caller takes
// as a failure.
std::uint16_t choose_vesa_mode()
{
    if (!VBE_Detect())
        return VGA_MODE;
    display.has_512k = true;
    return VBE_Choose_Mode(display.image_width, display.image_height);
}

} // namespace

bool set_video_mode()
{
    // The bank selected before means nothing in the new mode, so it is forgotten.
    display.current_bank.reset();
    if (display.adapter_type == VESA) {
        if (const std::uint16_t vbe_mode = choose_vesa_mode(); vbe_mode != VGA_MODE)
            return VBE_Set_Mode(vbe_mode);
        Warning_Message(0, "Could not find appropriate VESA mode.  Using generic VGA.");
    }
    // A VESA adapter that got here has no rows in the table, so it ends as a standard VGA below.
    const Bios_Mode* mode = choose_mode(run_state.palette == HIGH_COLOUR);
    if (!mode) {
        display.adapter_type = Standard_VGA;
        // The standard VGA mode has only indexed colours. Its one row makes the next choice
        // certain to succeed, so the pointer is valid below.
        settle_for_256_colours();
        mode = choose_mode(false);
    }
    set_bios_mode(*mode);
    return true;
}

void settle_for_256_colours()
{
    if (wants_direct_colour())
        run_state.palette = CUBE_PALETTE;
}

bool wants_direct_colour()
{
    return run_state.palette == HIGH_COLOUR || run_state.palette == TRUE_COLOUR;
}

} // namespace halcyra
