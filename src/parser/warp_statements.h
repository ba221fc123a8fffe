#pragma once

#include "textures/warp.h"

namespace halcyra {

/// Reads the block after `warp`.
Warp Parse_Warp();

/// Reads one of `turbulence`, `octaves`, `omega` and `lambda` with its value; the keyword is the current token.
void parse_turbulence_item(Turbulence_Warp& turbulence);

} // namespace halcyra
