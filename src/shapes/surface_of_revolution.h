#pragma once

#include "shapes/bounding_cylinders.h"
#include "shapes/spline_polynomial.h"

namespace halcyra {

extern const Method_Table Sor_Methods;

struct Sor_Segment {
    Closed_Range heights;
    Polynomial<3> squared_radius; ///< in the share of the way up

    double rise() const { return heights.high - heights.low; }
    double share_at(double y) const { return (y - heights.low) / rise(); }
};

struct Sor_Spline {
    Tracked_Vector<Sor_Segment, "spline segments of surface of revoluion"> Segment; ///< from the lowest up
    halcyra::BCyl BCyl;
    double Base_Radius_Squared = 0, Cap_Radius_Squared = 0;
};

/// A surface about the y axis of its own space whose squared radius is a cubic spline of the height, so that a ray
/// needs only a cubic equation.
struct Sor : Object {
    Transform Trans;
    Shared<Sor_Spline> Spline_Data;

    Sor() : Object(Sor_Methods, {STURM_OK_OBJECT}, {CLOSED_FLAG}) {}
};

/// Of four or more points (radius, height). The first and the last only give slopes; those between must ascend.
Owned<Sor> Create_Sor(std::span<const UV_Vect> points);

} // namespace halcyra
