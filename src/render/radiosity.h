// The light that reaches a point from the surfaces around it, sampled at few points and interpolated between them.
#pragma once

#include "core/colour.h"
#include "core/vector.h"
#include "render/trace_context.h"

namespace halcyra {

/// The factor of the ambient light at a point with a unit normal, where light of the given weight is seen by a ray.
Colour Radiosity_Ambient(const Vector& point, const Vector& normal, double weight, const Trace_Context& context);

constexpr int RADIOSITY_DIRECTION_COUNT = 1600;
constexpr int MAX_NEAREST_COUNT = 10;

/// A unit vector with z > 0. The first n, for any n, are spread evenly with the density cos θ about the z axis.
const Vector& Radiosity_Direction(int index);

} // namespace halcyra
