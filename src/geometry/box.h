#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table Box_Methods;

/// A box along the axes of its own space.
struct Box : Object {
    Vector Corner1;         ///< the lower one on every axis
    Vector Corner2;         ///< the upper one
    Owned<Transform> Trans; ///< null until it is rotated or given a general transform

    Box() : Object(Box_Methods) {}
};

/// From any two opposite corners.
Owned<Box> Create_Box(const Vector& corner, const Vector& opposite);

/// A hit notes the side that it lies on. The exit of a line that meets no side before the slabs end has none.
enum Box_Side { NO_SIDE, LOWER_X_SIDE, UPPER_X_SIDE, LOWER_Y_SIDE, UPPER_Y_SIDE, LOWER_Z_SIDE, UPPER_Z_SIDE };

/// The entry is 0, through no side, for a line that starts inside.
struct Box_Span : Depth_Span {
    Box_Side entry_side, exit_side;
};

/// Where a line in a box's own space is inside it. An edge belongs to the side that the line meets more squarely.
std::optional<Box_Span> intersect_box(const Line& line, const Extent& box);

/// The outward normal of a Box_Side, in the box's own space. Fatal for no side.
Vector box_side_normal(Box_Side side);

} // namespace halcyra
