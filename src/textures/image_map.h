// Pictures wrapped around the points of a pattern. All of these take a point that has passed the pattern's warps.
#pragma once

#include "textures/texture.h"

namespace halcyra {

struct Image;

/// Where the image has no pixel, transparent white that counts as not found.
Pigment_Sample image_map(const Vector& point, const TPattern& pigment, const Pattern_Hit* hit);

/// The normal bent by the image's relief; not of unit length.
Vector bump_map(const Vector& point, const Tnormal& tnormal, const Vector& normal, const Pattern_Hit* hit);

/// The texture that the pixel's colour index chooses.
const Texture& material_map(const Vector& point, const TPattern& pattern, const Pattern_Hit* hit);

/// In [0, 1].
double image_pattern(const Vector& point, const TPattern& pattern, const Pattern_Hit* hit);

/// True when an image map of it lets light through somewhere.
bool is_see_through(const Image& image);

} // namespace halcyra
