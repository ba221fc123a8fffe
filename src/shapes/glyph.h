#pragma once

#include "geometry/object.h"
#include "shapes/glyph_outline.h"

namespace halcyra {

extern const Method_Table Glyph_Methods;

/// One character of a text. In its own space, its outline in the x-y plane is swept from z = 0 to z = Depth.
struct Glyph : Object {
    Transform Trans;
    Shared<Glyph_Outline> Outline;
    double Depth = 1;
    halcyra::BBox Own_Box; ///< in its own space, a little too large

    Glyph() : Object(Glyph_Methods) {}
};

Owned<Glyph> Create_Glyph(Shared<Glyph_Outline> outline, double depth, const Vector& origin);

} // namespace halcyra
