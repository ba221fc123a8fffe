// A bicubic patch as small facets: its net is halved until the pieces are flat enough or have been halved often enough.
#pragma once

#include "geometry/intersection.h"
#include "geometry/ray.h"
#include "shapes/bezier_curve.h"

#include <cstdint>

namespace halcyra {

struct Bicubic_Patch;

struct Splitting_Limits {
    /// A million facets; more would change no picture and only take longer.
    static constexpr int MAX_STEPS = 10;

    int U_Steps = 0, V_Steps = 0; ///< how often each direction is halved, from 0 to MAX_STEPS
    double Flatness = 0;          ///< a piece whose control points are closer than this to a plane is not split
};

struct Net_Sphere {
    Vector Centre;
    double Radius2;
};

/// A final piece: two triangles, which share the diagonal from the first corner to the third.
struct Bezier_Facet {
    std::array<Vector, 4> Corners;
    Parameter_Box Box;
};

struct Bezier_Node {
    Net_Sphere Sphere;
    std::uint32_t End;   ///< the first node that is not below this one; of a leaf, the very next
    std::uint32_t Facet; ///< of a leaf
};

/// The splitting, done once. Every node is followed by the nodes below it.
struct Bezier_Tree {
    Tracked_Vector<Bezier_Node, "bezier node"> Nodes;
    Tracked_Vector<Bezier_Facet, "bezier vertices"> Facets;
};

/// Empty when the limits allow more facets than are worth their memory.
Bezier_Tree Build_Bezier_Tree(const Bezier_Net<Vector>& net, const Splitting_Limits& limits);

/// Pushes every hit on a facet, with a normal blended from those of the true surface at its corners.
bool split_patch_intersections(const Bicubic_Patch& patch, const Ray& ray, Istack& hits);

} // namespace halcyra
