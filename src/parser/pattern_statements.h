// The inside of a pigment, normal, texture or density block: a pattern keyword, if any, and then modifiers.
#pragma once

#include "textures/blend_map.h"

namespace halcyra {

/// `context` is Pigment or Density.
void Parse_Pattern(Pigment& pigment, Blend_Type context);
void Parse_Pattern(Tnormal& tnormal);
void Parse_Texture_Pattern(TPattern& pattern);

} // namespace halcyra
