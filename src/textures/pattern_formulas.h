// The formula of each pattern type. All take a point that has passed the pattern's warps.
#pragma once

#include "textures/pattern.h"

namespace halcyra {

/// The value before frequency, phase and wave; it may lie outside [0, 1].
double raw_pattern_value(const TPattern& pattern, const Vector& point, const Pattern_Hit* hit);

// The normals of the same names are made of these too.

double dent_depth(const Vector& point);

/// The offset from the middle of the point's unit cell, scaled by the quilt's profile at that distance.
Vector quilt_offset(const TPattern& pattern, const Vector& point);

struct Wave_Sample {
    Vector direction; ///< away from the source, of unit length
    double height;
};

/// One source's part in a waves or ripples pattern. Ripples all have the same frequency.
Wave_Sample sample_wave(const TPattern& pattern, const Wave_Source& source, const Vector& point);

constexpr int WRINKLE_OCTAVES = 10;

} // namespace halcyra
