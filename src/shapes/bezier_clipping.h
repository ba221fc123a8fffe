// Where a line meets a rational Bezier patch, found by Bezier clipping.
#pragma once

#include "geometry/ray.h"
#include "shapes/control_net.h"

#include <functional>

namespace halcyra {

constexpr double DEFAULT_PATCH_ACCURACY = 0.01;

/// A point of a patch that lies within the accuracy of the line.
struct Patch_Crossing {
    UV_Vect parameters;
    Vector point;
    Vector u_tangent, v_tangent; ///< of any length
    double depth;
};

/// Says whether it made a hit of the crossing. Pass a lambda through std::cref, which allocates nothing.
using Crossing_Recorder = std::function<bool(const Patch_Crossing&)>;

/// Hands every crossing at least four times the accuracy along a line of unit direction to `record`; true when any
/// became a hit. The patch is clipped along its longer side, and along `preferred` when neither is.
bool clip_patch(const Control_Net& net, const Line& line, double accuracy, Patch_Direction preferred,
                const Crossing_Recorder& record);

/// The unit vector along first × second; the z axis where the two span no plane.
Vector normal_of_tangents(const Vector& first, const Vector& second);

} // namespace halcyra
