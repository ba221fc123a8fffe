#pragma once

#include "core/owners.h"
#include "core/vector.h"

#include <cstdint>

namespace halcyra {

/// A piece of a contour: the straight line from P0 to P2, or the parabola (1 − s)²·P0 + 2s(1 − s)·P1 + s²·P2.
struct Outline_Segment {
    UV_Vect P0, P1, P2; ///< of a straight one, P1 is P0
    bool curved;
};

/// The closed contours of one character, in ems.
struct Glyph_Outline {
    Tracked_Vector<Outline_Segment, "ttf"> segments;
    UV_Vect lower, upper; ///< the box that the font states, widened to hold every point
    std::uint16_t glyphIndex = 0;
    std::uint16_t metricsIndex = 0; ///< the glyph whose width and kerning apply: this one, or one of its components
    char32_t charCode = 0;          ///< for which it was loaded
};

} // namespace halcyra
