/*
 * Intersects rays with cones and cylinders by moving them into a space where the shape has unit
 * size, with its wide end at z = 1. The creators work out the placement and the z of the narrow
 * end, and placed_cone() stores both and finds the box. A ray is first crossed with the endless
 * surface, then cut to the z range, and finally tested against the caps. Each hit notes its part,
 * which selects the formula for the normal.
 */
#include "geometry/cone.h"

#include "core/messages.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters cone_counters{"Cone/Cylinder", 500};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double SURFACE_TOLERANCE = 1e-10;
constexpr double LEAST_LENGTH = 1e-10;
constexpr double LEAST_TAPER = 1e-10;
constexpr Open_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE}; ///< in the cone's own space

/// What a hit notes: the part that it lies on.
enum Cone_Part { BASE_CAP = 1, APEX_CAP, SIDE };

bool is_cylinder(const Cone& cone)
{
    return cone.Flags.has(CYLINDER_FLAG);
}

double squared_radius_at(const Cone& cone, double z)
{
    return is_cylinder(cone) ? 1 : sqr(z);
}

double squared_distance_from_axis(const Vector& point)
{
    return sqr(point.x) + sqr(point.y);
}

/// Calls `cross(distance)` wherever a line meets the endless cone or cylinder: a·t² + 2b·t + c = 0.
template <class Cross>
void cross_side(const Cone& cone, const Line& line, const Cross& cross)
{
    // A line from (-3, 0, 0.5) along x meets the cylinder with a = 1, b = -3 and c = 8, so the
    // discriminant is 1 and the distances are 4 and 2.
    const auto& [p, d] = line;
    const double taper = is_cylinder(cone) ? 0 : 1;
    const double a = squared_distance_from_axis(d) - taper * sqr(d.z);
    const double b = p.x * d.x + p.y * d.y - taper * p.z * d.z;
    const double c = squared_distance_from_axis(p) - squared_radius_at(cone, p.z);

    // The quadratic term vanishes. A cone is then crossed at most once, where 2b·t + c = 0, while
    // a cylinder's side runs parallel to the line and is not crossed.
    if (std::abs(a) < PARALLEL_TOLERANCE) {
        if (!is_cylinder(cone) && std::abs(b) > PARALLEL_TOLERANCE)
            cross(-0.5 * c / b);
    } else if (const double discriminant = sqr(b) - a * c; discriminant >= 0) {
        // The sign sets the order of the two calls: a cylinder reports its far crossing first.
        // Order matters to a search in which the last of equal depths wins.
        const double root = is_cylinder(cone) ? std::sqrt(discriminant) : -std::sqrt(discriminant);
        cross((-b + root) / a);
        cross((-b - root) / a);
    }
}

constexpr auto All_Cone_Intersections = [](const Cone& cone, const Ray& ray, auto& hits) {
    if (cone.Flags.has(DEGENERATE_FLAG))
        return false;
    count(cone_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, cone.Trans);

    bool met = false, found = false;
    const auto report = [&](double distance, Cone_Part part) {
        if (!DEPTH_WINDOW.contains(distance))
            return;
        // Counts as met even if the clip then rejects the hit, whereas the return value tells only
        // of hits that were pushed.
        met = true;
        // Distances are measured along a unit direction in the cone's space, and dividing by the
        // stretch turns them into depths along the ray.
        found |= push_unless_clipped(hits, cone, ray, distance / local.stretch, part);
    };
    const auto cross_cap = [&](double z, Cone_Part cap) {
        // The caller has ruled out a direction nearly parallel to the caps, which would make this
        // division useless.
        const double distance = (z - local.Initial.z) / local.Direction.z;
        if (squared_distance_from_axis(local.at(distance)) <= squared_radius_at(cone, z))
            report(distance, cap);
    };

    cross_side(cone, local, [&](double distance) {
        if (Closed_Range{cone.dist, 1}.contains(local.at(distance).z))
            report(distance, SIDE);
    });
    if (cone.Flags.has(CLOSED_FLAG) && std::abs(local.Direction.z) > PARALLEL_TOLERANCE) {
        cross_cap(1, APEX_CAP);
        cross_cap(cone.dist, BASE_CAP);
    }
    count(cone_counters.hits, met);
    return found;
};

/// A closed shape is a hair smaller than its surface, an open one a hair larger.
bool Inside_Cone(const Cone& cone, const Vector& point)
{
    const Vector local = inverse_transform_point(point, cone.Trans);
    // The margin widens the squared radius and both z limits. A point exactly on a cap is
    // therefore outside a closed shape but inside an open one.
    const double margin = cone.Flags.has(CLOSED_FLAG) ? -SURFACE_TOLERANCE : SURFACE_TOLERANCE;
    return unless_inverted(cone,
                           squared_distance_from_axis(local) <= squared_radius_at(cone, local.z) + margin
                               && Closed_Range{cone.dist - margin, 1 + margin}.contains(local.z));
}

Vector Cone_Normal(const Cone& cone, const Intersection& hit)
{
    if (const auto part = hit.Notes.as<Cone_Part>(); part != SIDE)
        return world_normal({0, 0, part == APEX_CAP ? 1.0 : -1.0}, cone.Trans);
    const auto [x, y, z] = inverse_transform_point(hit.IPoint, cone.Trans);
    // Half the gradient of x² + y² - z², or of x² + y² for a cylinder. At (0.5, 0, 0.5) on a cone
    // it is (0.5, 0, -0.5), pointing outwards and towards the tip.
    return world_normal({x, y, is_cylinder(cone) ? 0 : -z}, cone.Trans);
}

/// The box reaches to the tip, also of a truncated cone. A negative radius puts the base beyond the tip or the apex.
void Compute_Cone_BBox(Cone& cone)
{
    // For dist = -2 the base is the widest part, so the box spans -2 to 2 across and -2 to 1 in z.
    const double radius = std::max(1.0, std::abs(cone.dist));
    const Extent extent{{-radius, -radius, std::min(0.0, cone.dist)}, {radius, radius, std::max(1.0, cone.dist)}};
    cone.BBox = Transform_BBox(make_bbox(extent), cone.Trans);
}

constexpr Shape_Methods<Cone> CONE_METHODS{
    .All_Intersections = All_Cone_Intersections,
    .Inside = Inside_Cone,
    .Normal = Cone_Normal,
    .Transform = compose_transform<Compute_Cone_BBox>,
    .Counters = &cone_counters,
};

/// The unit shape, stretched from `origin` along the unit vector `axis`.
Owned<Cone> placed_cone(const Vector& origin, const Vector& axis, double radius, double height, double dist)
{
    auto cone = tracked_new<Cone>("cone");
    cone->Flags.set(DEGENERATE_FLAG, radius == 0);
    // A zero radius can come with a division by zero in the ratio: end radii of 0 and -2 put the
    // tip at the apex, so tip_to_apex is 0.
    cone->dist = radius == 0 ? 0 : dist;
    cone->Trans = Set_Axis_Placement_Transform(origin, axis, radius, height);
    Compute_Cone_BBox(*cone);
    return cone;
}

} // namespace

constinit const Method_Table Cone_Methods = method_table<CONE_METHODS>();

Owned<Cone> Create_Cone(Cone_End apex, Cone_End base)
{
    if (std::abs(apex.radius - base.radius) < LEAST_TAPER)
        return Create_Cylinder(apex.center, base.center, apex.radius);
    // The wider end has to become the apex at z = 1. The ends are copies, so the caller's stay as
    // they were.
    if (apex.radius < base.radius)
        std::swap(apex, base);

    const double height = length(apex.center - base.center);
    if (height < LEAST_LENGTH)
        Fatal_Error("Degenerate cone/cylinder.\n");
    const Vector axis = (apex.center - base.center) / height;
    // By similar triangles: radii 3 and 1 at a height of 3 give 3 * 1 / 2 = 1.5 from tip to base,
    // 4.5 from tip to apex and a dist of 1/3.
    const double tip_to_base = height * base.radius / (apex.radius - base.radius);
    const double tip_to_apex = tip_to_base + height;
    return placed_cone(base.center - tip_to_base * axis, axis, apex.radius, tip_to_apex, tip_to_base / tip_to_apex);
}

Owned<Cone> Create_Cylinder(const Vector& apex, const Vector& base, double radius)
{
    const double height = length(apex - base);
    if (height < LEAST_LENGTH)
        Fatal_Error("Degenerate cylinder, base point = apex point.\n");
    auto cylinder = placed_cone(base, (apex - base) / height, radius, height, 0);
    // Can follow the computation of the box, which does not depend on this flag.
    cylinder->Flags.set(CYLINDER_FLAG);
    return cylinder;
}

} // namespace halcyra
