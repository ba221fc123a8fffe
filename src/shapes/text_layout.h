#pragma once

#include "geometry/csg.h"

#include <string>

namespace halcyra {

/// A union of one glyph for each character, set along the x axis from the origin on, one em high. Each character moves
/// those after it by its own width and by `offset`.
Owned<CSG> Compute_TrueType_Text(const std::string& font_name, const std::string& text, double thickness,
                                 const Vector& offset);

} // namespace halcyra
