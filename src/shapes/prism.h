#pragma once

#include "geometry/object.h"
#include "shapes/spline_segment.h"

namespace halcyra {

extern const Method_Table Prism_Methods;

/// The cross-section at a height is the curve itself, or for the conic sweep the curve scaled by that height.
enum class Sweep_Kind { Linear, Conic };

/// Closed curves: u is the prism's x, and v its z.
struct Prism_Spline {
    Tracked_Vector<Spline_Segment, "spline segments of prism"> Segment;
    Closed_Range u_range{BOUND_HUGE, -BOUND_HUGE}, v_range{BOUND_HUGE, -BOUND_HUGE};
};

/// Curves swept along the y axis of its own space.
struct Prism : Object {
    Transform Trans;
    Spline_Kind Spline_Type = Spline_Kind::Linear;
    Sweep_Kind Sweep_Type = Sweep_Kind::Linear;
    Closed_Range heights{};
    Shared<Prism_Spline> Spline_Data;

    Prism() : Object(Prism_Methods, {STURM_OK_OBJECT}, {CLOSED_FLAG}) {}
};

/// Where the curve starts that the points leave open; none when all are closed. Bézier segments must form one chain.
/// Points that close a curve are made the very points that they all but equal, so that no ray passes between them.
std::optional<UV_Vect> weld_curves(Spline_Kind kind, std::span<UV_Vect> points);

/// A curve that lacks points for its last segment is a fatal error.
Owned<Prism> Create_Prism(Spline_Kind kind, Sweep_Kind sweep, const Closed_Range& heights,
                          std::span<const UV_Vect> points);

} // namespace halcyra
