/*
 * Finds the hits of a bicubic patch by clipping or by splitting, as its type says. Both ways end
 * in push_bicubic_hit, which stores the normal and the texture coordinates in the hit, so the
 * methods asked for them later only read them back. The control points are moved by a transform,
 * and what was derived from them is then set up again.
 */
#include "shapes/bicubic_patch.h"

#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters bicubic_patch_counters{"Bicubic Patch", 100};

bool Bezier_Clip_Patch_Intersections(const Bicubic_Patch& patch, const Ray& ray, Istack& hits)
{
    const auto record = [&](const Patch_Crossing& crossing) {
        const Vector normal = normal_of_tangents(crossing.u_tangent, crossing.v_tangent);
        // The point handed on is the patch's own, within the accuracy of the ray, whereas
        // splitting reports the point on the ray.
        push_bicubic_hit(hits, patch, crossing.depth, crossing.point, normal, crossing.parameters);
        return true;
    };
    return clip_patch(patch.Net, ray, patch.Accuracy, ALONG_U, std::cref(record));
}

bool All_Bicubic_Patch_Intersections(const Bicubic_Patch& patch, const Ray& ray, Istack& hits)
{
    count(bicubic_patch_counters.tests);
    const auto method = uses_clipping(patch.Patch_Type) ? Bezier_Clip_Patch_Intersections : split_patch_intersections;
    return counted(bicubic_patch_counters.hits, method(patch, ray, hits));
}

Vector Bicubic_Patch_Normal(const Bicubic_Patch&, const Intersection& hit)
{
    return hit.INormal;
}

UV_Vect Bicubic_Patch_UVCoord(const Bicubic_Patch&, const Intersection& hit)
{
    return hit.Iuv;
}

void Transform_Bicubic_Patch(Bicubic_Patch& patch, const Transform& transform)
{
    // The net has to move first, since the box and the tree's spheres and facets are computed from
    // its points.
    patch.Net.transform(transform);
    Setup_Bicubic_Patch(patch);
}

constexpr Shape_Methods<Bicubic_Patch> BICUBIC_PATCH_METHODS{
    .All_Intersections = All_Bicubic_Patch_Intersections,
    .Inside = never_inside<Bicubic_Patch>,
    .Normal = Bicubic_Patch_Normal,
    .UVCoord = Bicubic_Patch_UVCoord,
    .Transform = Transform_Bicubic_Patch,
    .Invert = ignore_inversion<Bicubic_Patch>,
    .Counters = &bicubic_patch_counters,
};

} // namespace

constinit const Method_Table Bicubic_Patch_Methods = method_table<BICUBIC_PATCH_METHODS>();

void Setup_Bicubic_Patch(Bicubic_Patch& patch)
{
    patch.BBox = patch.Net.bbox();
    // For the other types the tree stays empty, which makes split_patch_intersections subdivide
    // for each ray.
    if (patch.Patch_Type == Patch_Type::Split_Once)
        patch.Tree = Build_Bezier_Tree(patch.Net.Points, patch.Splitting);
}

void push_bicubic_hit(Istack& hits, const Bicubic_Patch& patch, double depth, const Vector& point, const Vector& normal,
                      const UV_Vect& parameters)
{
    // With origin (0.5, 0) and size (0.5, 1), the parameters (0.5, 0.25) become (0.75, 0.25).
    const UV_Vect uv = patch.UV_Origin + UV_Vect{patch.UV_Size.u * parameters.u, patch.UV_Size.v * parameters.v};
    push_istack(hits, {.Depth = depth, .IPoint = point, .INormal = normal, .Object = &patch, .Iuv = uv});
}

} // namespace halcyra
