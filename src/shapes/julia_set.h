// A Julia set in four dimensions: the points whose orbit under q ← f(q) + c stays bounded. Space is a slice through it.
#pragma once

#include "core/vector.h"
#include "shapes/complex_functions.h"

namespace halcyra {

enum class Algebra { Quaternion, Hypercomplex };

struct Julia_Set {
    Vector_4D Julia_Parameter{1, 0, 0, 0};
    Vector_4D Slice_Normal{0, 0, 0, 1}; ///< of unit length, with a t that is not 0
    double Slice_Offset = 0;
    int Iterations = 20;
    double Step = 0.05; ///< the shortest step of a ray
    Algebra Algebra_Kind = Algebra::Quaternion;
    Fractal_Function Function_Kind = Fractal_Function::Sqr;
    Complex Power = {};
    double Bailout = 4; ///< the squared radius beyond which an orbit has escaped

    /// The point of the slice at a point of space.
    Vector_4D orbit_start(const Vector& point) const
    {
        const Vector_4D& s = Slice_Normal;
        return {point.x, point.y, point.z, (Slice_Offset - point.x * s.x - point.y * s.y - point.z * s.z) / s.t};
    }

    /// An orbit that has overflowed into NaN has escaped too.
    bool has_escaped(double squared_norm) const { return !(squared_norm <= Bailout); }
};

/// What a ray learns at one point of its march.
struct March_Sample {
    bool inside;
    double distance; ///< how far it may step; less than the set's Step counts as Step
};

/// The arithmetic of one function in one algebra.
struct Fractal_Routines {
    bool (*Iteration_Routine)(const Julia_Set&, const Vector& point);
    March_Sample (*Distance_Routine)(const Julia_Set&, const Vector& point, const Vector& direction);
    /// For a point inside; of any length.
    Vector (*Normal_Routine)(const Julia_Set&, const Vector& point);
};

/// Only Sqr and Cube exist here; any other function is a fatal error.
Fractal_Routines quaternion_routines(Fractal_Function function);
Fractal_Routines hypercomplex_routines(Fractal_Function function);

} // namespace halcyra
