// Light buffers: the scene's bounding tree projected onto the six faces of a cube around each light, so that a shadow
// ray meets only the objects that cover its point of the cube.
#pragma once

#include "geometry/ray.h"
#include "geometry/scene_tree.h"

namespace halcyra {

struct Light_Source;

/// Fills the Light_Trees of the frame's lights, which go with the lights. Switches the option off where it cannot work.
void Create_Light_Buffers();

/// True when light buffers are on and the light has one: all its shadow rays must run through its centre.
bool has_light_buffer(const Light_Source& light);

/// The nearest hit, less than `max_depth` away, of a ray that points at the light.
std::optional<Scene_Hit> Intersect_Light_Tree(const Light_Source& light, const Ray& ray, double max_depth);

} // namespace halcyra
