#include "geometry/plane.h"

#include "geometry/shape.h"

#include <optional>

namespace halcyra {
namespace {

Test_Counters plane_counters{"Plane", 1200};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double INSIDE_TOLERANCE = 1e-10;
constexpr double AXIS_TOLERANCE = 1e-10;
constexpr Closed_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE};

/// How far a point in the plane's own space is above it.
double height_above(const Plane& plane, const Vector& point)
{
    return dot(plane.Normal_Vector, point) + plane.Distance;
}

/// Where a line in the plane's own space crosses it; none where the line runs along it.
std::optional<double> crossing_depth(const Plane& plane, const Line& local)
{
    const double climb = dot(plane.Normal_Vector, local.Direction);
    if (std::abs(climb) < PARALLEL_TOLERANCE)
        return std::nullopt;
    return -height_above(plane, local.Initial) / climb;
}

constexpr auto All_Plane_Intersections = [](const Plane& plane, const Ray& ray, auto& hits) {
    count(plane_counters.tests);
    const auto depth =
        plane.Trans ? crossing_depth(plane, to_object_space(ray, *plane.Trans)) : crossing_depth(plane, ray);
    return depth && counted(plane_counters.hits, DEPTH_WINDOW.contains(*depth))
        && push_unless_clipped(hits, plane, ray, *depth);
};

bool Inside_Plane(const Plane& plane, const Vector& point)
{
    return height_above(plane, to_object_space(point, plane.Trans)) < INSIDE_TOLERANCE;
}

Vector Plane_Normal(const Plane& plane, const Intersection&)
{
    return world_normal(plane.Normal_Vector, plane.Trans);
}

/// The points P with normal · P + distance ≤ 0.
struct Half_Space {
    Vector normal;
    double distance;
};

/// Where a transform takes the half-space that a plane has in its own space.
Half_Space moved_half_space(const Plane& plane, const Transform& transform)
{
    const Vector normal = transform_normal(plane.Normal_Vector, transform);
    const double distance = height_above(plane, inverse_transform_point({}, transform));
    return {normalised(normal), distance / length(normal)};
}

void Compute_Plane_BBox(Plane& plane)
{
    plane.BBox = first_clip_bbox(plane);
}

/// Translations, rotations and scalings leave a plane in world space.
void move_plane(Plane& plane, const Vector&, const Transform& transform)
{
    if (plane.Trans) {
        Combine_Transforms(*plane.Trans, transform);
    } else {
        const Half_Space moved = moved_half_space(plane, transform);
        plane.Normal_Vector = moved.normal;
        plane.Distance = moved.distance;
    }
    Compute_Plane_BBox(plane);
}

void Invert_Plane(Plane& plane)
{
    plane.Normal_Vector = -plane.Normal_Vector;
    plane.Distance = -plane.Distance;
}

constexpr Shape_Methods<Plane> PLANE_METHODS{
    .All_Intersections = All_Plane_Intersections,
    .Inside = Inside_Plane,
    .Normal = Plane_Normal,
    .Translate = move_plane,
    .Rotate = move_plane,
    .Scale = move_plane,
    .Transform = compose_transform<Compute_Plane_BBox>,
    .Invert = Invert_Plane,
    .Counters = &plane_counters,
};

/// The huge box, cut off at the plane when that is perpendicular to an axis.
Extent Compute_Plane_Bounds(const Plane& plane)
{
    const auto [normal, distance] =
        plane.Trans ? moved_half_space(plane, *plane.Trans) : Half_Space{plane.Normal_Vector, plane.Distance};
    Extent bounds = HUGE_BBOX.extent();
    for (const Axis axis : AXES)
        if (std::abs(normal[axis] - 1) < AXIS_TOLERANCE)
            bounds.upper[axis] = -distance;
        else if (std::abs(normal[axis] + 1) < AXIS_TOLERANCE)
            bounds.lower[axis] = distance;
    return bounds;
}

} // namespace

constinit const Method_Table Plane_Methods = method_table<PLANE_METHODS>();

Owned<Plane> Create_Plane(const Vector& unit_normal, double offset)
{
    auto plane = tracked_new<Plane>("plane");
    plane->Normal_Vector = unit_normal;
    plane->Distance = -offset;
    return plane;
}

Extent inside_extent(const Object& object)
{
    if (object.Methods == &Plane_Methods)
        return Compute_Plane_Bounds(static_cast<const Plane&>(object));
    return bbox_holds_inside(object) ? object.BBox.extent() : EVERYWHERE;
}

} // namespace halcyra
