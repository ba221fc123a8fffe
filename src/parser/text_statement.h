#pragma once

#include "geometry/object.h"

namespace halcyra {

/// text { ttf "font" "characters" thickness, offset }
Owned<Object> Parse_Text();

} // namespace halcyra
