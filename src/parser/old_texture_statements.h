// Before language version 3.0 the keywords of pigments, normals and finishes could stand directly in a texture.
#pragma once

#include "textures/texture.h"

namespace halcyra {

/// Reads the inside of the block.
Shared<Texture> Parse_Old_Texture();

} // namespace halcyra
