// What is done to an object that stands in the scene itself, once its statement has been read.
#pragma once

#include "geometry/object.h"

namespace halcyra {

/// Hands textures, interiors and flags down to children, fills in the defaults, and gives the frame its light sources.
void Post_Process_Object(Object& object, const Object* parent = nullptr);

/// Drops needless bounds, splits unions, and appends what results to the frame's objects.
void Trim_Bounds(Owned<Object> object);

} // namespace halcyra
