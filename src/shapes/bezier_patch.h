#pragma once

#include "geometry/object.h"
#include "shapes/bezier_clipping.h"
#include "shapes/trimming_shape.h"

namespace halcyra {

extern const Method_Table Bezier_Patch_Methods;

/// A rational Bezier surface of degree 1 to 3 in each direction. It is cut by its trims, and not by its clip list.
struct Bezier_Patch : Object {
    Control_Net Net;
    double Accuracy = DEFAULT_PATCH_ACCURACY;
    Tracked_Vector<Shared<Trimming_Shape>, "trimming curves"> Trims;

    Bezier_Patch() : Object(Bezier_Patch_Methods, {PATCH_OBJECT}) {}
};

} // namespace halcyra
