// The graphics display, on which a frame is shown while it is traced.
#pragma once

#include <span>

namespace halcyra {

// The letters of the Palette option. Any other stands for the palette of hues.
constexpr char GREY_PALETTE = 'G', CUBE_PALETTE = '3', HIGH_COLOUR = 'H', TRUE_COLOUR = 'T';

/// Sets the video mode that suits the options and an image of this size, and outlines the image. If no mode can be
/// set, the display stays off.
void Display_Init(int width, int height);

// Coordinates are the image's, both corners are included, and channels run from 0 to 255. While the display is off,
// these draw nothing.
void Display_Plot(int x, int y, int red, int green, int blue);
void Display_Plot_Rect(int x1, int y1, int x2, int y2, int red, int green, int blue);
void Display_Plot_Box(int x1, int y1, int x2, int y2, int red, int green, int blue);

struct Display_Colour {
    int red = 0, green = 0, blue = 0;
};

/// Plots the pixels of row y from column x on, as Display_Plot would one by one.
void Display_Plot_Row(int x, int y, std::span<const Display_Colour> colours);

/// For a caller that plots pixels some time after it has traced them: what plots those it still holds, null once it
/// holds none. The display calls it before the screen is brought up to date and as it closes, so that every pixel
/// traced is seen. The caller withdraws it before the pixels go.
void Display_Hold_Pixels(void (*plot_held_pixels)());

/// With Pause_When_Done on, after the last frame or an abort: beeps, and leaves the picture up until a key is pressed.
void Display_Finished();

/// Returns to the text screen, after plotting the pixels still held. Does nothing while the display is off.
void Display_Close();

} // namespace halcyra
