#pragma once

#include "core/owners.h"
#include "core/transform.h"

namespace halcyra {

struct Interior {};

/// A deep copy; null gives null.
Shared<Interior> Copy_Interior(const Shared<Interior>& interior);
void Transform_Interior(Interior& interior, const Transform& transform);

} // namespace halcyra
