// The inside of a pigment, normal, texture or density block: a pattern keyword, if any, and then modifiers.
#pragma once

#include "textures/blend_map.h"

namespace halcyra {

/// `context` is Pigment or Density.
void Parse_Pattern(Pigment& pigment, Blend_Type context);
void Parse_Pattern(Tnormal& tnormal);
void Parse_Texture_Pattern(TPattern& pattern);

/// Reads a pattern keyword with its arguments, if one follows that may stand in any block. `items` are what a list
/// pattern is a list of.
void parse_pattern_type(TPattern& pattern, Blend_Type items);

/// A pattern that the scene is about to change must be finished again.
void reopen_pattern(TPattern& pattern);

/// Reads a colour, and makes it all there is to the pigment.
void parse_solid_colour(Pigment& pigment);

} // namespace halcyra
