/*
 * Finds where rays meet a flat outline swept along z, and which points lie within it. A ray is
 * taken into the glyph's own space, tested against a box, then against the two end faces and the
 * sides, which hand their hits to one shared callback. The faces use the same test as the query
 * for points: a count of outline crossings. The sides use the solver that serves this count, on
 * distances from the ray. Normals are found along with the hits and stored there. Creation must
 * set outline, depth and transform before the boxes that depend on them.
 */
#include "shapes/glyph.h"

#include "core/polynomial_roots.h"
#include "geometry/bounding_tree.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters glyph_counters{"True Type Font", 2200};

// Hits at this depth or less are dropped, so a ray that starts on the surface does not find its
// own starting point.
constexpr double LEAST_DEPTH = 1e-6;
constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double LINEAR_TOLERANCE = 1e-20;
constexpr double TANGENT_TOLERANCE = 1e-10;
constexpr double JOINT_TOLERANCE = 1e-10;
constexpr double BBOX_MARGIN = 1e-6;
constexpr double OWN_BOX_MARGIN = 1e-4;
constexpr Closed_Range ON_SEGMENT{0, 1};

/// The s in [0, 1] at which (1 − s)²·f0 + 2s(1 − s)·f1 + s²·f2 passes through zero. A touch does not count.
Roots Solve_Segment_Quadratic(double f0, double f1, double f2)
{
    // The coefficients of a·s² + b·s + c. For the values 3, −2, 1 they are 8, −10, 3; the
    // discriminant is 4, q is 6, and the roots are 0.75 and 0.5.
    const double a = f0 - 2 * f1 + f2, b = 2 * (f1 - f0), c = f0;
    Roots roots;
    const auto consider = [&](double s) {
        if (ON_SEGMENT.contains(s))
            roots.add(s);
    };
    // Almost no square term: solved as a line, since q / a would blow up. If b vanishes too, the
    // value is constant and gives no root.
    if (std::abs(a) < LINEAR_TOLERANCE) {
        if (std::abs(b) >= LINEAR_TOLERANCE)
            consider(-c / b);
    } else if (const double discriminant = b * b - 4 * a * c; discriminant >= TANGENT_TOLERANCE) {
        // No digits cancel in this form, however straight the curve is.
        const double q = -(b + std::copysign(std::sqrt(discriminant), b)) / 2;
        // Dividing by q is possible because the discriminant's lower bound keeps it away from
        // zero.
        consider(q < 0 ? c / q : q / a);
        consider(q < 0 ? q / a : c / q);
    }
    return roots;
}

// A curve stays within the hull of its control points, so three values of one sign rule out a
// root. A value of exactly zero does not.
bool all_on_one_side(double f0, double f1, double f2)
{
    return std::min({f0, f1, f2}) > 0 || std::max({f0, f1, f2}) < 0;
}

UV_Vect curve_point(const Outline_Segment& curve, double s)
{
    return ((curve.P0 - 2 * curve.P1 + curve.P2) * s + 2 * (curve.P1 - curve.P0)) * s + curve.P0;
}

// The derivative of curve_point by s: 2(P1 − P0) at the start and 2(P2 − P1) at the end.
UV_Vect curve_tangent(const Outline_Segment& curve, double s)
{
    return 2 * ((curve.P0 - 2 * curve.P1 + curve.P2) * s + (curve.P1 - curve.P0));
}

/// How often the half-line from `point` towards +x crosses a segment. A crossing at a joint belongs to one segment.
int crossings(const Outline_Segment& segment, const UV_Vect& point)
{
    const double f0 = segment.P0.v - point.v, f1 = segment.P1.v - point.v, f2 = segment.P2.v - point.v;
    if (all_on_one_side(f0, f1, f2))
        return 0;
    // An end at the point's own height counts as above it. Heights −1 to 0 thus cross and the next
    // segment's 0 to 1 does not, which makes one crossing at the joint. Differing signs also keep
    // f0 − f2 from being zero.
    if (!segment.curved)
        return (f0 < 0) != (f2 < 0) && std::lerp(segment.P0.u, segment.P2.u, f0 / (f0 - f2)) > point.u;

    const auto between = [f1](double end) { return (end < 0 && f1 >= 0) || (end > 0 && f1 <= 0); };
    int found = 0;
    for (const double s : Solve_Segment_Quadratic(f0, f1, f2)) {
        const bool counts = s <= JOINT_TOLERANCE ? between(f0) || (f0 == 0 && f1 == 0)
            : s >= 1 - JOINT_TOLERANCE           ? between(f2) || f2 == 0
                                                 : true;
        found += counts && curve_point(segment, s).u > point.u;
    }
    return found;
}

bool Inside_Glyph_Outline(const Glyph_Outline& outline, const Vector& point)
{
    // The box holds the control points too, so no part of a curve lies outside it.
    if (point.x < outline.lower.u || point.x > outline.upper.u || point.y < outline.lower.v
        || point.y > outline.upper.v)
        return false;
    int total = 0;
    for (const Outline_Segment& segment : outline.segments)
        total += crossings(segment, {point.x, point.y});
    // Odd means inside, whichever way the contours run. From the left stroke of an "o" the
    // half-line crosses the inner contour twice and the outer once, which makes 3; from its hole
    // it makes 2.
    return total % 2 == 1;
}

/// Calls `report(depth, normal)` where a line passes through the front and the back.
template <class Report>
void intersect_faces(const Glyph& glyph, const Line& line, const Report& report)
{
    if (std::abs(line.Direction.z) < PARALLEL_TOLERANCE)
        return;
    // Where z is 0 and where it is Depth. From z = 3 with direction −1 and Depth 1 these are 3 and
    // 2, so the front is not always met first.
    const double front = -line.Initial.z / line.Direction.z, back = front + glyph.Depth / line.Direction.z;
    for (const auto& [depth, facing] : {std::pair{front, -1.0}, {back, 1.0}})
        if (depth > LEAST_DEPTH && Inside_Glyph_Outline(*glyph.Outline, line.at(depth)))
            report(depth, Vector{0, 0, facing});
}

/// The same for the sides. Seen along z, the line meets a segment where the segment's distance from it changes sign.
template <class Report>
void intersect_sides(const Glyph& glyph, const Line& line, const Report& report)
{
    const Vector &O = line.Initial, &D = line.Direction;
    if (std::abs(D.x) < PARALLEL_TOLERANCE && std::abs(D.y) < PARALLEL_TOLERANCE)
        return;
    // The direction's length as seen along z. For (3, 4, 12) it is 5, so a point 10 units ahead in
    // the plane is at depth 2.
    const double speed = std::sqrt(sqr(D.x) + sqr(D.y));
    const UV_Vect along = UV_Vect{D.x, D.y} / speed;
    // The signed distance is linear in p, so the distances of the control points are themselves
    // the control values of the curve's distance, and the solver can take them.
    const auto beside = [&](const UV_Vect& p) { return along.v * (p.u - O.x) - along.u * (p.v - O.y); };
    const auto meet = [&](const UV_Vect& p, const UV_Vect& tangent) {
        const double depth = (along.u * (p.u - O.x) + along.v * (p.v - O.y)) / speed;
        if (depth > LEAST_DEPTH && Closed_Range{0, glyph.Depth}.contains(line.at(depth).z))
            report(depth, Vector{tangent.v, -tangent.u, 0});
    };

    for (const Outline_Segment& segment : glyph.Outline->segments) {
        const double f0 = beside(segment.P0), f1 = beside(segment.P1), f2 = beside(segment.P2);
        if (all_on_one_side(f0, f1, f2))
            continue;
        // A straight segment that gets here has f0 and f2 of opposite signs or one of them zero,
        // so the fraction f0 / (f0 − f2) lies in [0, 1] without a check.
        if (segment.curved)
            for (const double s : Solve_Segment_Quadratic(f0, f1, f2))
                meet(curve_point(segment, s), curve_tangent(segment, s));
        else if (std::abs(f0 - f2) >= PARALLEL_TOLERANCE)
            meet(segment.P0 + f0 / (f0 - f2) * (segment.P2 - segment.P0), segment.P2 - segment.P0);
    }
}

bool All_Glyph_Intersections(const Glyph& glyph, const Ray& ray, Istack& hits)
{
    count(glyph_counters.tests);
    const Line local = to_object_space(ray, glyph.Trans);
    // Gives up when the line misses the box or leaves it behind the ray's start.
    if (const auto [entry, exit] =
            slab_spans(load_boxes(std::array{&glyph.Own_Box}), Ray_Lanes<1>(init_ray_info(local)));
        exit < std::max(entry, 0.0))
        return false;

    bool found = false;
    // A depth found in the glyph's own space is used unchanged on the world ray. Hits arrive faces
    // first, not in order of depth.
    const auto report = [&](double depth, const Vector& own_normal) {
        const Vector normal = world_normal(own_normal, glyph.Trans);
        found |=
            push_unless_clipped(hits, {.Depth = depth, .IPoint = ray.at(depth), .INormal = normal, .Object = &glyph});
    };
    intersect_faces(glyph, local, report);
    intersect_sides(glyph, local, report);
    return counted(glyph_counters.hits, found);
}

bool Inside_Glyph(const Glyph& glyph, const Vector& point)
{
    const Vector local = inverse_transform_point(point, glyph.Trans);
    return unless_inverted(
        glyph, Closed_Range{0, glyph.Depth}.contains(local.z) && Inside_Glyph_Outline(*glyph.Outline, local));
}

Vector Glyph_Normal(const Glyph&, const Intersection& hit)
{
    return hit.INormal;
}

BBox own_box(const Glyph& glyph, const Vector& margin)
{
    const Glyph_Outline& outline = *glyph.Outline;
    return make_bbox({Vector{outline.lower.u, outline.lower.v, std::min(glyph.Depth, 0.0)} - margin,
                      Vector{outline.upper.u, outline.upper.v, std::max(glyph.Depth, 0.0)} + margin});
}

void Compute_Glyph_BBox(Glyph& glyph)
{
    // Only z gets a margin, so that even a glyph of depth 0 has a box with some thickness.
    glyph.BBox = Transform_BBox(own_box(glyph, {0, 0, BBOX_MARGIN}), glyph.Trans);
}

constexpr Shape_Methods<Glyph> GLYPH_METHODS{
    .All_Intersections = All_Glyph_Intersections,
    .Inside = Inside_Glyph,
    .Normal = Glyph_Normal,
    .Transform = compose_transform<Compute_Glyph_BBox>,
    .Counters = &glyph_counters,
};

} // namespace

constinit const Method_Table Glyph_Methods = method_table<GLYPH_METHODS>();

Owned<Glyph> Create_Glyph(Shared<Glyph_Outline> outline, double depth, const Vector& origin)
{
    auto glyph = tracked_new<Glyph>("ttf");
    glyph->Outline = std::move(outline);
    glyph->Depth = depth;
    // The margin in z grows with the depth: 1e-4 at depth 0, 1e-3 at depth 9.
    glyph->Own_Box = own_box(*glyph, OWN_BOX_MARGIN * Vector{1, 1, 1 + std::abs(depth)});
    glyph->Trans = Set_Translation_Transform(origin);
    Compute_Glyph_BBox(*glyph);
    return glyph;
}

} // namespace halcyra
