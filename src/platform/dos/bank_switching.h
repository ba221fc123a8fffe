#pragma once

namespace halcyra {

/// Has the display's chipset show this 64 KB bank of video memory in the graphics window.
void svga_set_bank(int bank);

} // namespace halcyra
