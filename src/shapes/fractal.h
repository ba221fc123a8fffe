#pragma once

#include "geometry/object.h"
#include "shapes/julia_set.h"

namespace halcyra {

extern const Method_Table Fractal_Methods;

/// A slice through a Julia set. In its own space it lies within the escape radius of the origin.
struct Fractal : Object {
    Owned<Transform> Trans;
    Julia_Set set;
    Fractal_Routines routines = {};

    Fractal() : Object(Fractal_Methods) {}
};

/// The set's Bailout is worked out here.
Owned<Fractal> Create_Fractal(const Julia_Set& set);

} // namespace halcyra
