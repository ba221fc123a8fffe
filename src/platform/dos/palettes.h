// The three palettes of the 256-colour modes: a grey ramp, a 3-3-2 colour cube, and hues in four bands.
#pragma once

#include "platform/dos/display_state.h"

namespace halcyra {

/// Programs the DAC for the Palette option.
void load_palette();

/// The entry of that palette which stands for a colour.
std::uint8_t palette_index(Channels colour);

} // namespace halcyra
