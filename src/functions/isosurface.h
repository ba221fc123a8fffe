#pragma once

#include "functions/function.h"
#include "geometry/box.h"
#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Isosurface_Methods;

constexpr int ISOSURFACE_MAXTRACE = 10;

enum class Container_Kind { Box, Sphere };
enum class Search_Method { Roots, Intervals };

/// What a hit notes: the wall of the container that it lies on, when it lies on one and not on the function's surface.
struct Container_Wall {
    Box_Side box_side = NO_SIDE; ///< of a box container
    bool sphere = false;         ///< on a sphere container
};

/// How max_gradient follows the slopes that the root search meets, unless the scene has fixed it.
struct Gradient_Estimate {
    double minimum = 1.1;
    double growth = 1.4;
    double decay = 0.99;
};

/// The last stretch of a ray in which the root search found nothing, in the object's own space.
struct Empty_Segment {
    Vector start, end;
    double Min_Value; ///< the smallest value that the search saw there
};

/// What the root search of one isosurface learns from ray to ray during a frame.
struct Root_Search_Memory {
    double max_gradient;                ///< drifts with the slopes that the search meets, unless the scene fixed it
    double found_gradient = 0;          ///< the steepest slope watched so far
    std::optional<Empty_Segment> cache; ///< the last stretch of a ray in which the search found nothing
};

/// The surface on which a function equals its threshold, within a container. Inside is where
/// (value - threshold) · sign ≤ 0. With CLOSED_FLAG the container's walls close it off.
struct Isosurface : Object {
    Owned<Transform> Trans;
    Container_Kind Container_Type = Container_Kind::Box;
    Container_Corners container;

    double accuracy = 0.001; ///< how finely a root is located, and the step of the normal's differences
    int max_trace = 1;       ///< the most hits reported for one ray
    Search_Method method = Search_Method::Roots;

    bool Gradient_Unset = true; ///< the scene gave no max_gradient
    bool Eval_On = false;       ///< slopes are watched
    Gradient_Estimate eval;

    Function Func;            ///< its max_gradient is where the root search of each frame starts from
    Gradient_Watch gradients; ///< of the whole run

    Isosurface() : Object(Isosurface_Methods, {}, {CLOSED_FLAG}) {}

    Extent box() const { return {container.Corner1, container.Corner2}; }
    const Vector& centre() const { return container.Corner1; }
    double radius() const { return std::abs(container.Corner2.x); }

    bool container_holds(const Vector& point) const
    {
        if (Container_Type == Container_Kind::Box)
            return box().contains(point);
        return length_squared(point - centre()) <= radius() * radius();
    }
};

/// Negative inside, at a point of the object's own space.
inline double Isosurface_Function_Value(const Function& function, const Vector& point)
{
    return (function.builtin(function, point) - function.threshold) * function.sign;
}

void Compute_Isosurface_BBox(Isosurface& surface);

extern Test_Counters isosurface_counters;

/// Forgets what the root searches have learnt, before the frame's first ray.
void Reset_Root_Search_Memories();

/// Gives back their room, at the end of the frame.
void Release_Root_Search_Memories();

bool All_Isosurface_Intersections(const Isosurface& surface, const Ray& ray, Istack& hits);

} // namespace halcyra
