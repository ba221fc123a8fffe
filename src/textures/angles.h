// Coordinates on the surfaces that warps and images are wrapped around. All of them stand around the y axis.
#pragma once

#include "core/numbers.h"
#include "core/vector.h"

namespace halcyra {

/// The angle of (x, z) from +x towards +z as a share of the full turn; 0 on the axis.
inline double turn_share(double x, double z)
{
    if (z == 0)
        return x < 0 ? 0.5 : 0;
    const double share = std::atan2(z, x) / TWO_PI;
    return share < 0 ? share + 1 : share;
}

inline double distance_from_axis(const Vector& point)
{
    return std::sqrt(sqr(point.x) + sqr(point.z));
}

/// Longitude, and latitude from 0 at the south pole to 1 at the north pole, of a point at a `radius` that is not 0.
inline UV_Vect sphere_coordinates(const Vector& point, double radius)
{
    return {turn_share(point.x, point.z), 0.5 + safe_asin(point.y / radius) / PI};
}

struct Torus_Coordinates {
    UV_Vect uv;      ///< around the axis, and around the tube from its inner rim downwards
    double distance; ///< from the circle in the middle of the tube
};

inline Torus_Coordinates torus_coordinates(const Vector& point, double major_radius)
{
    const double outwards = distance_from_axis(point) - major_radius;
    return {{turn_share(point.x, point.z), turn_share(-outwards, -point.y)}, std::sqrt(sqr(outwards) + sqr(point.y))};
}

} // namespace halcyra
