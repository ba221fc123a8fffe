// Finding out which video card the PC has.
#pragma once

#include "platform/pc/chipsets.h"

namespace halcyra {

/// Tries the VESA BIOS, signatures, services and register probes in turn. Sets the display's `has_512k` where a test
/// finds that much memory.
Adapter detect_svga_chipset();

/// Empty for a number that names no adapter.
const char* adapter_name(Adapter type);

} // namespace halcyra
