// The steps that move a point before a pattern is evaluated at it.
#pragma once

#include "core/transform.h"
#include "textures/noise.h"

#include <variant>

namespace halcyra {

/// A pattern's own `turbulence`, as opposed to `warp { turbulence }`. Some patterns use it in their formula.
struct Classic_Turbulence : Turbulence_Warp {};

struct Transform_Warp {
    Matrix Inverse = IDENTITY_MATRIX; ///< of all that was done to the pattern: the point goes the opposite way
};

struct Repeat_Warp {
    halcyra::Axis Axis = X;
    float Width = 0;
    Vector Flip = {1, 1, 1}; ///< multiplies the point in every other block
    Vector Offset = {};      ///< is added once for each block
};

struct Black_Hole_Warp {
    /// A shorter component of Repeat does not repeat.
    static constexpr double LEAST_REPEAT = 0.001;

    Vector Center = {};
    Vector Repeat = {};
    Vector Uncertainty = {}; ///< how far each repeated hole may stray
    double Strength = 1;
    double Radius = 1;
    double Power = 2;
    int Type = 0; ///< only type 0 has an effect
    bool Inverted = false;
    bool Repeats = false;
};

/// The warps that replace the point by its coordinates on a surface.
struct Mapping_Warp {
    Vector Orientation = {0, 0, 1};
    double Distance_Exponent = 0;
};

struct Cylindrical_Warp : Mapping_Warp {};
struct Spherical_Warp : Mapping_Warp {};

struct Toroidal_Warp : Mapping_Warp {
    double Major_Radius = 1;
};

struct Planar_Warp {
    Vector Orientation = {0, 0, 1};
    double Distance = 0;
};

/// Hides the warps before it from the entries of the pattern's map.
struct Reset_Children_Warp {};

using Warp = std::variant<Transform_Warp, Classic_Turbulence, Turbulence_Warp, Repeat_Warp, Black_Hole_Warp,
                          Cylindrical_Warp, Spherical_Warp, Toroidal_Warp, Planar_Warp, Reset_Children_Warp>;

/// In the order of the scene, but with the classic turbulence first. A point passes them from the last to the first.
using Warp_List = Tracked_Vector<Warp, "warps">;

struct TPattern;

enum class Warp_Reach {
    All,     ///< for the pattern itself
    Children ///< for the entries of its map: as far as a reset-children warp
};

Vector Warp_Point(const Vector& point, const TPattern& pattern, Warp_Reach reach = Warp_Reach::All);

} // namespace halcyra
