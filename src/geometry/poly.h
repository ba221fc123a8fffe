#pragma once

#include "geometry/object.h"

#include <span>

namespace halcyra {

extern const Method_Table Poly_Methods;

/// coefficient · x^x_power · y^y_power · z^z_power
struct Poly_Term {
    double coefficient;
    int x_power, y_power, z_power;
};

/// The surface on which a polynomial in the coordinates of its own space is zero. It is inside where that is negative.
struct Poly : Object {
    Transform Trans;
    int Order = 2;
    Tracked_Vector<Poly_Term, "coefficients for POLY"> Terms; ///< only those that are not zero

    Poly() : Object(Poly_Methods, {STURM_OK_OBJECT}) {}
};

constexpr int poly_term_count(int order)
{
    return (order + 1) * (order + 2) * (order + 3) / 6;
}

/// The order is 2 to 15. The coefficients go by falling powers of x, then y, then z: x², xy, xz, x, y², yz, y, z²,
/// z, 1.
Owned<Poly> Create_Poly(int order, std::span<const double> coefficients);

} // namespace halcyra
