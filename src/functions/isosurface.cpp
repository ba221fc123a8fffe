/*
 * Tells whether a point is inside an isosurface, gives the normal at a hit, and bounds the whole.
 * Points arrive in world space and are tested in object space, where container and function are
 * defined. The wall that the ray search notes in a hit decides whether its normal comes from the
 * container or the function's gradient.
 */
#include "functions/isosurface.h"

#include "geometry/box.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

constexpr double ON_SPHERE_TOLERANCE = 1e-10;

bool Inside_Isosurface(const Isosurface& surface, const Vector& world_point)
{
    const Vector point = to_object_space(world_point, surface.Trans);
    // A value of exactly 0 counts as inside, and so does NaN, since neither is greater than 0.
    return unless_inverted(surface,
                           surface.container_holds(point) && !(Isosurface_Function_Value(surface.Func, point) > 0));
}

/// By forward differences; not divided by their step.
Vector gradient_at(const Function& function, const Vector& point, double step)
{
    const double here = function.builtin(function, point);
    Vector gradient;
    for (const Axis axis : AXES) {
        Vector ahead = point;
        ahead[axis] += step;
        // The threshold would cancel out in the difference, so it is left out; the sign makes the
        // result point to where the function value grows, which is outward.
        gradient[axis] = (function.builtin(function, ahead) - here) * function.sign;
    }
    return gradient;
}

Vector local_normal(const Isosurface& surface, const Intersection& hit)
{
    const auto wall = hit.Notes.as<Container_Wall>();
    if (wall.box_side != NO_SIDE)
        return box_side_normal(wall.box_side);

    const Vector point = to_object_space(hit.IPoint, surface.Trans);
    if (surface.Container_Type == Container_Kind::Sphere) {
        const Vector outward = point - surface.centre();
        // A hit with no wall noted still takes the sphere's normal if it lies this close to it.
        if (wall.sphere || std::abs(length(outward) - surface.radius()) < ON_SPHERE_TOLERANCE)
            return unit_normal_along(outward);
    }
    const Vector gradient = gradient_at(surface.Func, point, surface.accuracy);
    return unit_normal_along(is_finite(gradient) ? gradient : Vector{});
}

Vector Isosurface_Normal(const Isosurface& surface, const Intersection& hit)
{
    return world_normal(local_normal(surface, hit), surface.Trans);
}

constexpr Shape_Methods<Isosurface> ISOSURFACE_METHODS{
    .All_Intersections = All_Isosurface_Intersections,
    .Inside = Inside_Isosurface,
    .Normal = Isosurface_Normal,
    .Transform = compose_transform<Compute_Isosurface_BBox>,
    .Counters = &isosurface_counters,
};

} // namespace

constinit const Method_Table Isosurface_Methods = method_table<ISOSURFACE_METHODS>();

void Compute_Isosurface_BBox(Isosurface& surface)
{
    const Vector reach = uniform_vector(surface.radius());
    // Centre x 1 and radius 2 give -1 to 3 on that axis.
    const Extent around_sphere{surface.centre() - reach, surface.centre() + reach};
    const Extent extent = surface.Container_Type == Container_Kind::Box ? surface.box() : around_sphere;
    surface.BBox = Transform_BBox(make_bbox(extent), surface.Trans);
}

} // namespace halcyra
