// Light buffers: the scene's bounding tree projected onto the six faces of a cube around each light, so that a shadow
// ray meets only the objects that cover its point of the cube.
#pragma once

#include "geometry/hit_search.h"

namespace halcyra {

struct Light_Source;

/// Fills the Light_Trees of the frame's lights, which go with the lights. Switches the option off where it cannot work.
void Create_Light_Buffers();

/// True when light buffers are on and the light has one: all its shadow rays must run through its centre.
bool has_light_buffer(const Light_Source& light);

/// Searches along a ray that points at the light.
void Intersect_Light_Tree(Hit_Search& search, Light_Source& light);

} // namespace halcyra
