// What the parts of the graphics display share.
#pragma once

#include "platform/dos/bank_switching.h"
#include "platform/dos/display.h"
#include "platform/dos/protected_mode.h"
#include "platform/dos/text_screen.h"
#include "platform/pc/chipsets.h"

#include <climits>

namespace halcyra {

using Channels = std::array<int, 3>; ///< red, green, blue

/// The errors that diffusion carries into a pixel of the screen: red, green and blue, in 16 bits that wrap round, and a
/// fourth that stays zero; the four are added as one vector.
using Diffused_Error [[gnu::vector_size(4 * sizeof(std::uint16_t))]] = std::uint16_t;

/// What diffusion carries on from a pixel in one channel, each share cut to a signed byte: in lanes 0 to 3, to the
/// right, to the left, below, and below to the right. The next two hold the channel's bits of the pixel's value, the
/// low half first. With the shares, they make the channel's step.
using Diffused_Shares [[gnu::vector_size(2 * sizeof(Diffused_Error))]] = std::uint16_t;

// A wanted value is a channel of 0 to 255 and the errors carried into it, at most three shares of a signed byte each
// where every row is traced: its step is looked up. The rare value beyond, which pixels that are plotted again can
// give, has its step worked out. Entries are a power of two, so that one test finds whether all three channels have
// theirs.
constexpr int LOWEST_LOOKED_UP = -512, LOOKED_UP = 2048;

using Channel_Steps = std::array<Diffused_Shares, LOOKED_UP>;

struct Screen_Mode {
    int width = 640, height = 480;
    int pitch = 640; ///< bytes from one row to the next
    int bits_per_pixel = 8;
    Colour_Fields fields{}; ///< with more than 8 bits

    int pixel_size() const { return (bits_per_pixel + 7) / 8; } ///< in bytes
};

constexpr Screen_Mode VGA_SCREEN{320, 200, 320};

/// How one axis of the image lies on the screen: centred if it fits, else shrunk to fit.
struct Axis_Mapping {
    int offset = 0;
    double scale = 1;
};

struct Display_State {
    bool display_on = false;
    Adapter adapter_type = Adapter::Standard_VGA;
    bool has_512k = false;

    // The VESA controller
    int vbe_version = 0;
    std::vector<std::uint16_t> mode_list;
    std::optional<Real_Block> transfer_buffer;
    int granularity_shift = 0; ///< from a bank to a position of the window

    // The mode, and the 64 KB of its memory that can be reached at a time
    Screen_Mode mode;
    Address frame_window = 0;
    std::optional<int> current_bank;
    void (*bank_routine)(int bank) = svga_set_bank;
    void (*plot_held_pixels)() = nullptr; ///< as Display_Hold_Pixels names it

    // The image
    int image_width = 0, image_height = 0;
    Axis_Mapping x_mapping, y_mapping;
    bool dithering = true;

    /// What diffusion carries into the even and the odd rows of the screen. Column x has entry x + 1. After the last
    /// column come the entry of its right-hand neighbour and one more, since errors are added two pixels at a time.
    std::array<std::vector<Diffused_Error>, 2> error_rows;
    int diffused_row = INT_MIN; ///< the row of the screen whose diffusion started last
    /// Of red, green and blue, the steps of the direct-colour fields that were dithered last; none before the first
    std::vector<Channel_Steps> direct_steps;
    Colour_Fields stepped_fields{};

    // For the return to the text screen
    Saved_Screen saved_text_screen;
    std::string covered_fatal_text; ///< written since the screen was saved
    bool reported_unseen = false;
};

inline Display_State display;

} // namespace halcyra
