#pragma once

#include "geometry/object.h"

#include <span>

namespace halcyra {

extern const Method_Table Polygon_Methods;

/// Outlines one after the other, each ending with an exact repeat of its first point.
using Polygon_Points = Tracked_Vector<UV_Vect, "polygon points">;

/// The part of the plane z = 0 of its own space that lies within an odd number of outlines. It has no inside.
struct Polygon : Object {
    Transform Trans;
    Vector S_Normal{0, 0, 1}; ///< of unit length, in world space
    Shared<Polygon_Points> Points;

    Polygon() : Object(Polygon_Methods) {}
};

/// From closed outlines in world space. Points that span no plane, or leave it, give a warning and are never hit.
Owned<Polygon> Create_Polygon(std::span<const Vector> points);

} // namespace halcyra
