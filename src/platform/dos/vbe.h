// Driving the display through the VESA BIOS Extensions.
#pragma once

#include <cstdint>

namespace halcyra {

/// Notes the controller's version and modes in the display's state. True for version 1.0 or later.
bool VBE_Detect();

/// The smallest mode of the Palette option's depth that holds the image, or else the largest; VGA_MODE if none has
/// that depth.
std::uint16_t VBE_Choose_Mode(int width, int height);

/// Sets a mode and notes its layout, window and bank routine in the display's state.
bool VBE_Set_Mode(std::uint16_t mode);

/// Returns the conventional memory through which the controller's answers came.
void free_transfer_buffer();

} // namespace halcyra
