// The fog, rainbow and sky_sphere statements. Each reads its own braces, and its identifiers hold what it returns.
#pragma once

#include "render/atmosphere.h"

namespace halcyra {

Fog Parse_Fog();
Rainbow Parse_Rainbow();
Sky_Sphere Parse_Sky_Sphere();

} // namespace halcyra
