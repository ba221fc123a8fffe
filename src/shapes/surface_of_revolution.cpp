/*
 * Intersects rays with the solid that a profile makes when it turns about the y axis. The profile
 * becomes one cubic per segment, giving the squared radius over the height, and each segment adds
 * a ring to a bounding cylinder under the same index. A ray is tried against the end discs of a
 * closed shape, then against the cubic of each ring it meets. A hit notes its part and segment,
 * and the normal and the UV coordinates depend on that note to choose their formula.
 */
#include "shapes/surface_of_revolution.h"

#include "core/messages.h"
#include "geometry/shape.h"
#include "textures/angles.h"

namespace halcyra {
namespace {

Test_Counters sor_counters{"Surface of Revolution", 1900};
Test_Counters sor_bound_counters{"Surface of Rev. Bound", 1901};

enum Sor_Part { BASE_DISC = 1, CAP_DISC, SIDE };

/// What a hit notes: the part that it lies on, and on the side the segment of the profile.
struct Sor_Hit {
    Sor_Part part;
    int segment = 0;
};

// Discs of radius 0.01 or less are left out, which also keeps the UV coordinates from dividing by
// a zero radius.
constexpr double LEAST_DISC_RADIUS_SQUARED = 1e-4;
constexpr double LEAST_RISE = 1e-10;
constexpr double AXIS_TOLERANCE = 0.01; ///< as a share of the greatest radius, where that is below 1

/// A ray down the axis only touches zero at a tip. This share of the greatest squared radius makes that a crossing.
constexpr double TIP_BLUNTING = 1e-14;

void intersect_disc(Sor_Part part, double height, double squared_radius, Ring_Search& search)
{
    const Line& line = search.line();
    // A level ray would divide by zero below.
    if (line.Direction.y == 0 || squared_radius <= LEAST_DISC_RADIUS_SQUARED)
        return;
    const double distance = (height - line.Initial.y) / line.Direction.y;
    if (const Vector point = line.at(distance); level_dot(point, point) <= squared_radius)
        search.offer(distance, Sor_Hit{part});
}

/// Solves r²(y) = x² + z² in the share of the line's way through the segment's ring.
void intersect_side(const Sor_Spline& profile, const BCyl_Hit& ring, Ring_Search& search)
{
    const Sor_Segment& segment = profile.Segment[ring.segment];
    const double reach = ring.span.exit - ring.span.entry;
    // Measured in shares of the way through the ring, the roots sought lie between 0 and 1.
    const Vector start = search.line().at(ring.span.entry), way = reach * search.line().Direction;
    const Polynomial<1> x{{start.x, way.x}}, z{{start.z, way.z}};
    // Height as a share of the segment is linear along the ray: with a rise of 2, a way that
    // climbs 1 adds 0.5.
    const Polynomial<1> up{{segment.share_at(start.y), way.y / segment.rise()}};

    const auto& K = segment.squared_radius.K;
    const double blunting = TIP_BLUNTING * profile.BCyl.Entry[ring.segment].squared_radii.high;
    // Horner's scheme on a linear polynomial gives a cubic in the share of the way. It is positive
    // inside the solid and negative outside, so each change of sign is a hit.
    const auto excess = ((K[3] * up + K[2]) * up + K[1]) * up + K[0] - blunting - sqr(x) - sqr(z);
    for (const double share : zero_crossings(excess.K, excess(0), excess(1), search.sturm()))
        search.offer(ring.span.entry + share * reach, Sor_Hit{SIDE, ring.segment});
}

bool All_Sor_Intersections(const Sor& sor, const Ray& ray, Istack& hits)
{
    count(sor_counters.tests);
    count(sor_bound_counters.tests);
    const Sor_Spline& profile = *sor.Spline_Data;
    Ring_Search search(sor, sor.Trans, profile.BCyl, ray, hits);
    if (!search.comes_near())
        return false;

    // A ray may pass through both discs and meet no ring.
    if (sor.Flags.has(CLOSED_FLAG)) {
        intersect_disc(BASE_DISC, profile.BCyl.heights.low, profile.Base_Radius_Squared, search);
        intersect_disc(CAP_DISC, profile.BCyl.heights.high, profile.Cap_Radius_Squared, search);
    }
    const bool meets_ring = search.for_each_ring([&](const BCyl_Hit& ring) { intersect_side(profile, ring, search); });
    // A ray that hits only the discs still counts as a hit on the bound.
    count(sor_bound_counters.hits, meets_ring || search.found());
    return counted(sor_counters.hits, search.found());
}

bool Inside_Sor(const Sor& sor, const Vector& point)
{
    const auto& segments = sor.Spline_Data->Segment;
    const Vector local = inverse_transform_point(point, sor.Trans);
    // The binary search needs segments in ascending order of height. With segments from 0 to 1 and
    // 1 to 3, a point at 1 falls to the first, one at 2 to the second, and one at 4 finds none. A
    // point below them all finds the first, so the range is tested as well.
    const auto segment =
        std::ranges::partition_point(segments, [&](const Sor_Segment& below) { return below.heights.high < local.y; });
    return unless_inverted(sor,
                           segment != segments.end() && segment->heights.contains(local.y)
                               && level_dot(local, local) <= segment->squared_radius(segment->share_at(local.y)));
}

Vector Sor_Normal(const Sor& sor, const Intersection& hit)
{
    const auto [part, index] = hit.Notes.as<Sor_Hit>();
    if (part != SIDE)
        return world_normal({0, part == BASE_DISC ? -1.0 : 1.0, 0}, sor.Trans);

    const Sor_Segment& segment = sor.Spline_Data->Segment[index];
    const Vector local = inverse_transform_point(hit.IPoint, sor.Trans);
    // The derivative is per share of the segment, and dividing by the rise makes it per unit of
    // height.
    const double slope = segment.squared_radius.derivative()(segment.share_at(local.y)) / segment.rise();
    // Near the axis x and z are too small to give a direction, so the normal is vertical: down
    // where the radius grows with height, else up. The limit is 0.005 for a greatest radius of
    // 0.5, and 0.01 for 1 or more.
    if (distance_from_axis(local) <= AXIS_TOLERANCE * std::min(sor.Spline_Data->BCyl.radii.high, 1.0))
        return world_normal({0, slope > 0 ? -1.0 : 1.0, 0}, sor.Trans);
    // Half the gradient of x² + z² − r²(y). Where r² = y, the point (2, 4, 0) gives (2, −0.5, 0).
    return world_normal({local.x, -slope / 2, local.z}, sor.Trans);
}

/// v runs from −1 to 0 outwards on the base, on to 1 up the side, and to 2 inwards on the cap.
UV_Vect Sor_UVCoord(const Sor& sor, const Intersection& hit)
{
    const Sor_Spline& profile = *sor.Spline_Data;
    const Vector local = inverse_transform_point(hit.IPoint, sor.Trans);
    const double u = share_of_turn(local);
    const auto [part, segment] = hit.Notes.as<Sor_Hit>();
    if (part == BASE_DISC)
        return {u, distance_from_axis(local) / std::sqrt(profile.Base_Radius_Squared) - 1};
    if (part == CAP_DISC)
        return {u, 2 - distance_from_axis(local) / std::sqrt(profile.Cap_Radius_Squared)};
    // Each segment takes an equal part of v, whatever its height: halfway up segment 2 of 4, v is
    // 2.5 / 4 = 0.625.
    return {u, (segment + profile.Segment[segment].share_at(local.y)) / static_cast<double>(profile.Segment.size())};
}

void Compute_Sor_BBox(Sor& sor)
{
    sor.BBox = Transform_BBox(sor.Spline_Data->BCyl.bbox(), sor.Trans);
}

constexpr Shape_Methods<Sor> SOR_METHODS{
    .All_Intersections = All_Sor_Intersections,
    .Inside = Inside_Sor,
    .Normal = Sor_Normal,
    .UVCoord = Sor_UVCoord,
    .Transform = compose_transform<Compute_Sor_BBox>,
    .Counters = &sor_counters,
};

/// The slope of the squared radius at a point, where the profile runs parallel to the chord between its neighbours.
double slope_at(std::span<const UV_Vect> points, std::size_t i)
{
    // Needs a neighbour on both sides, so i can be neither the first point nor the last.
    const UV_Vect chord = points[i + 1] - points[i - 1];
    if (std::abs(chord.v) < LEAST_RISE)
        Fatal_Error("Incorrect point in surface of revolution.\n");
    // By the chain rule, the slope of r² is 2r times that of r. For a radius of 2 between
    // neighbours (1, 0) and (3, 4), it is 2 · 2 · 2 / 4 = 2.
    return 2 * points[i].u * chord.u / chord.v;
}

/// Hermite's cubic from point i to the next.
Sor_Segment segment_from(std::span<const UV_Vect> points, std::size_t i)
{
    const UV_Vect &lower = points[i], &upper = points[i + 1];
    const double rise = upper.v - lower.v, growth = sqr(upper.u) - sqr(lower.u);
    // Slopes per unit of height become slopes per share of the segment. Neighbours take the same
    // slope at their joint, which keeps the side smooth there.
    const double m0 = rise * slope_at(points, i), m1 = rise * slope_at(points, i + 1);
    return {{lower.v, upper.v}, {{sqr(lower.u), m0, 3 * growth - 2 * m0 - m1, m0 + m1 - 2 * growth}}};
}

Shared<Sor_Spline> Compute_Sor(std::span<const UV_Vect> points)
{
    auto profile = tracked_share<Sor_Spline>("spline segments of surface of revoluion");
    // A segment reads the points from i − 1 to i + 2, so the first and last points only set
    // slopes: six points make three segments.
    for (std::size_t i = 1; i + 2 < points.size(); ++i) {
        const Sor_Segment& segment = profile->Segment.emplace_back(segment_from(points, i));
        const auto [least, greatest] = value_range(segment.squared_radius, sqr(points[i + 1].u));
        // The cubic may dip below zero between its points, which would have no square root. Rings
        // must be added in step with the segments, as a ring's number also picks its segment.
        profile->BCyl.add({std::sqrt(std::max(least, 0.0)), std::sqrt(greatest)}, segment.heights);
    }
    profile->Base_Radius_Squared = sqr(points[1].u);
    profile->Cap_Radius_Squared = sqr(points[points.size() - 2].u);
    return profile;
}

} // namespace

constinit const Method_Table Sor_Methods = method_table<SOR_METHODS>();

Owned<Sor> Create_Sor(std::span<const UV_Vect> points)
{
    auto sor = tracked_new<Sor>("surface of revolution");
    sor->Spline_Data = Compute_Sor(points);
    // The box is taken from the bounding cylinder, so the profile must be in place first.
    Compute_Sor_BBox(*sor);
    return sor;
}

} // namespace halcyra
