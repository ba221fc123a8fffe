#pragma once

#include "render/camera.h"

namespace halcyra {

/// What a declared camera starts from. The `default` statement changes it.
inline Owned<Camera> Default_Camera;

/// Reads the braces after `camera`. The items change `camera` in the order written. An identifier holds an
/// Owned<Camera>.
void Parse_Camera(Camera& camera);

} // namespace halcyra
