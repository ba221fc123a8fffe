/*
 * Meets a ray with a rational patch by clipping, drops the crossings that the trims cut away and
 * pushes the others as hits. The normal is worked out while the tangents are at hand and travels
 * in the hit, so that the normal method only reads it back. A transform moves the control points
 * themselves, so the ray is used as it comes.
 */
#include "shapes/bezier_patch.h"

#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters bezier_patch_counters{"Bezier Patch", 200};

bool Inside_Trims(const Bezier_Patch& patch, const UV_Vect& parameters)
{
    // An untrimmed patch keeps every point, as all_of is true of an empty list; otherwise one
    // refusing trim is enough.
    return std::ranges::all_of(patch.Trims, [&](const auto& trim) { return trim_keeps(*trim, parameters); });
}

/// The direction of the higher order is clipped first, and its tangent is the first factor of the normal.
bool All_Bezier_Patch_Intersections(const Bezier_Patch& patch, const Ray& ray, Istack& hits)
{
    // Equal orders lead with v. The choice also settles the sign of the normal, since swapping the
    // factors of a cross product reverses it.
    const Patch_Direction leading = patch.Net.U_Order > patch.Net.V_Order ? ALONG_U : ALONG_V;
    const auto record = [&](const Patch_Crossing& crossing) {
        if (!Inside_Trims(patch, crossing.parameters))
            return false;
        const Vector normal = leading == ALONG_U ? normal_of_tangents(crossing.u_tangent, crossing.v_tangent)
                                                 : normal_of_tangents(crossing.v_tangent, crossing.u_tangent);
        push_istack(hits,
                    {.Depth = crossing.depth, .IPoint = ray.at(crossing.depth), .INormal = normal, .Object = &patch});
        return true;
    };
    count(bezier_patch_counters.tests);
    return counted(bezier_patch_counters.hits, clip_patch(patch.Net, ray, patch.Accuracy, leading, std::cref(record)));
}

Vector Bezier_Patch_Normal(const Bezier_Patch&, const Intersection& hit)
{
    return hit.INormal;
}

void Transform_Bezier_Patch(Bezier_Patch& patch, const Transform& transform)
{
    patch.Net.transform(transform);
    patch.BBox = patch.Net.bbox();
}

constexpr Shape_Methods<Bezier_Patch> BEZIER_PATCH_METHODS{
    .All_Intersections = All_Bezier_Patch_Intersections,
    .Inside = never_inside<Bezier_Patch>,
    .Normal = Bezier_Patch_Normal,
    .Transform = Transform_Bezier_Patch,
    .Invert = ignore_inversion<Bezier_Patch>,
    .Counters = &bezier_patch_counters,
};

} // namespace

constinit const Method_Table Bezier_Patch_Methods = method_table<BEZIER_PATCH_METHODS>();

} // namespace halcyra
