#pragma once

#include "shapes/bounding_cylinders.h"
#include "shapes/spline_segment.h"

namespace halcyra {

extern const Method_Table Lathe_Methods;

/// A profile: u is the radius and v the height.
struct Lathe_Spline {
    Tracked_Vector<Spline_Segment, "spline segments of lathe"> Segment;
    halcyra::BCyl BCyl;
};

/// A spline turned about the y axis of its own space.
struct Lathe : Object {
    Transform Trans;
    Spline_Kind Spline_Type = Spline_Kind::Linear;
    Shared<Lathe_Spline> Spline_Data;

    Lathe() : Object(Lathe_Methods, {STURM_OK_OBJECT}) {}
};

/// The points must be enough for one segment.
Owned<Lathe> Create_Lathe(Spline_Kind kind, std::span<const UV_Vect> points);

} // namespace halcyra
