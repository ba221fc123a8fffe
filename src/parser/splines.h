// A spline of the scene language: values of five components, interpolated along a parameter.
#pragma once

#include "core/owners.h"
#include "parser/identifier_value.h"

namespace halcyra {

using Spline_Values = std::array<double, Expression_Value::MAX_WIDTH>;

struct Spline_Entry {
    double Param;
    Spline_Values Values;
};

struct Spline {
    bool curved = false;                                  ///< `quadratic_spline` and `cubic_spline` alike
    Tracked_Vector<Spline_Entry, "spline entry"> Entries; ///< at least one, in the order of their parameters
};

/// The braces after `spline`. A spline is never changed afterwards, so its identifiers share it.
Shared<Spline> Parse_Spline();

/// Beyond its ends a spline is constant.
Spline_Values Get_Spline_Value(const Spline& spline, double t);

} // namespace halcyra
