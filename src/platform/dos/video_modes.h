#pragma once

namespace halcyra {

/// Sets the mode of the display's adapter that suits its image and the Palette option, and notes it in the display's
/// state. An adapter that has no such mode runs as a standard VGA. False when a VESA mode cannot be set.
bool set_video_mode();

/// Replaces a Palette option that asks for direct colour by the colour cube.
void settle_for_256_colours();

bool wants_direct_colour();

} // namespace halcyra
