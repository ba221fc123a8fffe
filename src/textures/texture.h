#pragma once

#include "core/owners.h"
#include "core/transform.h"

namespace halcyra {

struct Texture {};

/// A deep copy; null gives null.
Shared<Texture> Copy_Textures(const Shared<Texture>& texture);
void Transform_Textures(Texture& texture, const Transform& transform);

} // namespace halcyra
