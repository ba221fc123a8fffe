#pragma once

#include "geometry/object.h"
#include "shapes/bezier_clipping.h"
#include "shapes/bezier_splitting.h"

namespace halcyra {

extern const Method_Table Bicubic_Patch_Methods;

/// How the hits are found. The values are the scene's `type`.
enum class Patch_Type { Undefined = -1, Split_Per_Ray, Split_Once, Clipped, Clipped_Rational };

constexpr bool uses_clipping(Patch_Type type)
{
    return type == Patch_Type::Clipped || type == Patch_Type::Clipped_Rational;
}

/// A Bezier surface of 4 × 4 control points. Its hits are not tested against its clip list.
struct Bicubic_Patch : Object {
    halcyra::Patch_Type Patch_Type = Patch_Type::Undefined;
    Control_Net Net;
    UV_Vect UV_Origin = {0, 0}, UV_Size = {1, 1}; ///< where the parameter square lies in a texture
    double Accuracy = DEFAULT_PATCH_ACCURACY;     ///< of clipping
    Splitting_Limits Splitting;
    Bezier_Tree Tree; ///< when it is empty, the net is split for every ray

    Bicubic_Patch() : Object(Bicubic_Patch_Methods, {PATCH_OBJECT}) {}
};

/// Works out the box and the tree. Due whenever the control points have changed.
void Setup_Bicubic_Patch(Bicubic_Patch& patch);

/// Reports a hit at the patch's own parameters.
void push_bicubic_hit(Istack& hits, const Bicubic_Patch& patch, double depth, const Vector& point, const Vector& normal,
                      const UV_Vect& parameters);

} // namespace halcyra
