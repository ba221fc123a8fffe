/*
 * Intersects rays with flat rings by finding where they cross the plane z = 0 of the ring's own
 * space and comparing the squared distance from the centre with both radii. The radii stay in the
 * object, and the transform only places it. The world normal is stored as well, so each
 * transformation must update it together with the transform and the box.
 */
#include "geometry/disc.h"

#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters disc_counters{"Disc", 700};

constexpr double PARALLEL_TOLERANCE = 1e-10;
// Applied to depths along the ray, after the stretch has been divided out.
constexpr Open_Range DEPTH_WINDOW{1e-3, MAX_DISTANCE};
// Gives the flat shape a box with some volume, measured in the disc's own space.
constexpr double BBOX_HALF_THICKNESS = 1e-3;

/// The depth at which the ray passes through the ring, if it does.
std::optional<double> intersect_disc(const Disc& disc, const Ray& ray)
{
    const Unit_Line local = to_unit_object_space(ray, disc.Trans);
    if (std::abs(local.Direction.z) <= PARALLEL_TOLERANCE)
        return std::nullopt;

    const double distance = -local.Initial.z / local.Direction.z;
    const Vector point = local.at(distance);
    // Both rims belong to the ring. With radii 0.5 and 1, the point (0.6, 0.6) gives 0.72, which
    // lies between 0.25 and 1.
    if (!Closed_Range{disc.iradius2, disc.oradius2}.contains(sqr(point.x) + sqr(point.y)))
        return std::nullopt;
    return distance / local.stretch;
}

bool All_Disc_Intersections(const Disc& disc, const Ray& ray, Istack& hits)
{
    if (disc.Flags.has(DEGENERATE_FLAG))
        return false;
    count(disc_counters.tests);
    const auto depth = intersect_disc(disc, ray);
    // The counter records the hit before the clip is consulted, and the push runs only if there is
    // a depth within the window.
    return counted(disc_counters.hits, depth && DEPTH_WINDOW.contains(*depth))
        && push_unless_clipped(hits, disc, ray, *depth);
}

bool Inside_Disc(const Disc& disc, const Vector& point)
{
    // Ignores the radii: the inside is a half-space, and a point in the plane itself is not in it.
    return unless_inverted(disc, inverse_transform_point(point, disc.Trans).z < 0);
}

Vector Disc_Normal(const Disc& disc, const Intersection&)
{
    return disc.normal;
}

void Compute_Disc_BBox(Disc& disc)
{
    const double radius = std::sqrt(disc.oradius2);
    const Vector corner{radius, radius, BBOX_HALF_THICKNESS};
    disc.BBox = Transform_BBox(make_bbox({-corner, corner}), disc.Trans);
}

void Transform_Disc(Disc& disc, const Transform& transform)
{
    // Needs only the new transform, as the stored normal already contains the earlier ones.
    // Scaling can change its length, hence the normalising.
    disc.normal = normalised(transform_normal(disc.normal, transform));
    compose_transform<Compute_Disc_BBox>(disc, transform);
}

constexpr Shape_Methods<Disc> DISC_METHODS{
    .All_Intersections = All_Disc_Intersections,
    .Inside = Inside_Disc,
    .Normal = Disc_Normal,
    .Transform = Transform_Disc,
    .Counters = &disc_counters,
};

} // namespace

constinit const Method_Table Disc_Methods = method_table<DISC_METHODS>();

Owned<Disc> Create_Disc(const Vector& center, const Vector& normal, double radius, double hole_radius)
{
    const Vector unit_normal = normalised(normal);
    // A zero vector has no finite unit vector. The z axis then stands in, so that the placement
    // below still gets a valid axis.
    const bool has_normal = is_finite(unit_normal);

    auto disc = tracked_new<Disc>("disc");
    disc->Flags.set(DEGENERATE_FLAG, !has_normal || radius == 0);
    disc->normal = has_normal ? unit_normal : Vector{0, 0, 1};
    disc->iradius2 = sqr(hole_radius);
    disc->oradius2 = sqr(radius);
    disc->Trans = Set_Axis_Placement_Transform(center, disc->normal, 1, 1);
    Compute_Disc_BBox(*disc);
    return disc;
}

} // namespace halcyra
