// Closed curves in the parameter square of a patch, which cut holes into it or give it an outline.
#pragma once

#include "core/owners.h"
#include "core/vector.h"
#include "shapes/bezier_curve.h"

namespace halcyra {

enum class Trim_Type { Keep_Inside, Keep_Outside };

/// A line, a quadratic or a cubic. It starts at the last point of the segment before it.
struct Trim_Segment {
    std::size_t Order = 2;
    Bezier_Curve<double> Weights = {1, 1, 1, 1};
};

struct Trimming_Shape {
    Trim_Type Type = Trim_Type::Keep_Inside;
    Tracked_Vector<UV_Vect, "trimming shape"> Points; ///< the last is the first again
    Tracked_Vector<Trim_Segment, "trimming shape"> Segments;
    Closed_Range U_Bounds = {}, V_Bounds = {};
};

/// Makes the chain of segments end at `point`, by a straight line if it does not already.
void continue_trim_at(Trimming_Shape& shape, UV_Vect point);

// These leave the bounds as they were.
void Rotate_Trim_Points(Trimming_Shape& shape, double degrees);
void Scale_Trim_Points(Trimming_Shape& shape, const UV_Vect& factors);
void Translate_Trim_Points(Trimming_Shape& shape, const UV_Vect& offset);

/// The shape must have a point.
void Compute_Trim_Bounds(Trimming_Shape& shape);

/// Whether the shape leaves the patch standing at these parameters. Its inside is found by the even-odd rule.
bool trim_keeps(const Trimming_Shape& shape, const UV_Vect& point);

} // namespace halcyra
