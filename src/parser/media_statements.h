// The statements for what fills an object: interior, media and density.
#pragma once

#include "textures/interior.h"
#include "textures/media.h"
#include "textures/pigment.h"

namespace halcyra {

/// Reads `{ ... }` into the interior, which is created when null and replaced when the block names a declared one.
void Parse_Interior(Shared<Interior>& interior);

/// Reads `{ ... }`. A Media_Identifier holds a Media.
Media Parse_Media();

/// Reads what stands between the braces of a density. A Density_Identifier holds an Owned<Pigment>.
Owned<Pigment> Parse_Media_Density();

/// Says that `what`, which has just been read, belongs in an interior statement.
void Warn_Interior_Keyword(const char* what);

/// The same for `refraction`, which is out of date even there.
void Warn_Refraction_Keyword();

} // namespace halcyra
