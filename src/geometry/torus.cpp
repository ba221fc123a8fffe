/*
 * Finds where rays meet a torus from the roots of a quartic. Two cheaper tests come first: one
 * against a sphere about the origin, then one against a ring of square section. The ring test and
 * the quartic work in the torus's own space along a unit direction, so the roots are divided by
 * the stretch to become depths along the ray. The inside test and the normal reach the same space
 * through Trans.
 */
#include "geometry/torus.h"

#include "core/polynomial_roots.h"
#include "geometry/clearance.h"
#include "geometry/shape.h"

#include <algorithm>

namespace halcyra {
namespace {

Test_Counters torus_counters{"Torus", 2000};
Test_Counters torus_bound_counters{"Torus Bound", 2001};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double AXIS_TOLERANCE = 1e-10;
constexpr double ROOT_TOLERANCE = 1e-4;
constexpr Open_Range DEPTH_WINDOW{1e-4, MAX_DISTANCE};
constexpr Open_Range BOUND_WINDOW{1e-10, MAX_DISTANCE};

double squared_distance_from_axis(const Vector& point)
{
    return sqr(point.x) + sqr(point.z);
}

/// Whether a line meets the ring of square section that the torus just fits into.
bool torus_bound_test(const Torus& torus, const Line& line)
{
    const Vector &p = line.Initial, &d = line.Direction;
    const Closed_Range heights{-torus.r, torus.r};
    // With R = 3 and r = 1 the walls stand at radii 2 and 4, kept as 4 and 16. When r exceeds R
    // there is no hole, and squaring the negative difference would put a wall where none belongs.
    const Closed_Range squared_radii{sqr(std::max(torus.R - torus.r, 0.0)), sqr(torus.R + torus.r)};

    const auto meets_cap = [&](double y) {
        const double distance = (y - p.y) / d.y;
        return BOUND_WINDOW.contains(distance) && squared_radii.contains(squared_distance_from_axis(line.at(distance)));
    };
    // For a line this level the division in meets_cap would be meaningless. It can only enter
    // through a wall, and only if it runs between the caps.
    if (std::abs(d.y) < PARALLEL_TOLERANCE) {
        if (!heights.contains(p.y))
            return false;
    } else if (meets_cap(heights.high) || meets_cap(heights.low)) {
        return true;
    }

    const double a = squared_distance_from_axis(d), b = p.x * d.x + p.z * d.z;
    const auto on_wall = [&](double distance) {
        return BOUND_WINDOW.contains(distance) && heights.contains(line.at(distance).y);
    };
    const auto meets_wall = [&](double squared_radius) {
        // b is half the usual linear coefficient, so the factors 4 and 2 drop out. From (−10, 0,
        // 0) along +x, a = 1 and b = −10; a wall of radius 4 gives 100 − (100 − 16) = 16 and
        // distances 6 and 14.
        const double discriminant = sqr(b) - (squared_distance_from_axis(p) - squared_radius) * a;
        return discriminant >= 0
            && (on_wall((-b + std::sqrt(discriminant)) / a) || on_wall((-b - std::sqrt(discriminant)) / a));
    };
    return a > PARALLEL_TOLERANCE && (meets_wall(squared_radii.high) || meets_wall(squared_radii.low));
}

/// The distances along a line of unit direction at which (|P|² − R² − r²)² + 4R²·(y² − r²) is zero.
Roots solve_torus(const Torus& torus, const Line& line)
{
    const auto& [p, d] = line;
    const double major2 = sqr(torus.R), minor2 = sqr(torus.r);
    const double pd = dot(p, d);
    const double k = length_squared(p) - major2 - minor2;
    // Highest power first. The leading coefficient is 1 only because the direction has unit
    // length.
    const double quartic[] = {
        1,
        4 * pd,
        2 * (2 * (sqr(pd) + major2 * sqr(d.y)) + k),
        4 * (pd * k + 2 * major2 * p.y * d.y),
        sqr(k) + 4 * major2 * (sqr(p.y) - minor2),
    };
    return Find_Polynomial_Roots(quartic, torus.Flags.has(STURM_FLAG), ROOT_TOLERANCE);
}

bool All_Torus_Intersections(const Torus& torus, const Ray& ray, Istack& hits)
{
    if (torus.Flags.has(DEGENERATE_FLAG))
        return false;
    count(torus_counters.tests);
    count(torus_bound_counters.tests);
    if (passes_clear_of_origin(to_object_space(ray, torus.Trans), sqr(torus.R + torus.r) + sqr(torus.r)))
        return false;
    const Unit_Line local = to_unit_object_space(ray, torus.Trans);
    if (!counted(torus_bound_counters.hits, torus_bound_test(torus, local)))
        return false;

    // The quartic loses digits with the fourth power of the distance, so it is set up from just outside the torus.
    const double head_start = std::max(0.0, -dot(local.Initial, local.Direction) - 2 * (torus.R + torus.r));
    Roots depths = solve_torus(torus, {local.at(head_start), local.Direction});
    // With R = 3 and r = 1, a local line from (−10, 0, 0) along +x gets a head start of 2; its
    // roots 4, 6, 10 and 12 become 6, 8, 12 and 14 before the stretch is divided out.
    for (double& depth : depths)
        depth = (head_start + depth) / local.stretch;
    std::ranges::reverse(depths);
    return counted(torus_counters.hits, !depths.empty()) && push_depths(hits, torus, ray, depths, DEPTH_WINDOW);
}

bool Inside_Torus(const Torus& torus, const Vector& point)
{
    const Vector local = inverse_transform_point(point, torus.Trans);
    const double off_circle = std::sqrt(squared_distance_from_axis(local)) - torus.R;
    return unless_inverted(torus, sqr(off_circle) + sqr(local.y) <= sqr(torus.r));
}

/// The normal points away from the nearest point of the centre circle.
Vector Torus_Normal(const Torus& torus, const Intersection& hit)
{
    const Vector local = inverse_transform_point(hit.IPoint, torus.Trans);
    const Vector radial{local.x, 0, local.z};
    const double radius = length(radial);
    // Scaling the radial part to length R gives the nearest point of the circle. On the axis all
    // its points are equally near, so the direction from the origin serves instead and nothing is
    // divided by zero.
    return world_normal(radius > AXIS_TOLERANCE ? local - radial * (torus.R / radius) : local, torus.Trans);
}

void Compute_Torus_BBox(Torus& torus)
{
    const Vector corner{torus.R + torus.r, torus.r, torus.R + torus.r};
    torus.BBox = Transform_BBox(make_bbox({-corner, corner}), torus.Trans);
}

constexpr Shape_Methods<Torus> TORUS_METHODS{
    .All_Intersections = All_Torus_Intersections,
    .Inside = Inside_Torus,
    .Normal = Torus_Normal,
    .Transform = compose_transform<Compute_Torus_BBox>,
    .Counters = &torus_counters,
};

} // namespace

constinit const Method_Table Torus_Methods = method_table<TORUS_METHODS>();

Owned<Torus> Create_Torus(double major_radius, double minor_radius)
{
    auto torus = tracked_new<Torus>("torus");
    torus->Flags.set(DEGENERATE_FLAG, minor_radius == 0);
    // The box corner and the wall radii rely on radii that are not negative, so the signs go
    // before the box is computed.
    torus->R = std::abs(major_radius);
    torus->r = std::abs(minor_radius);
    Compute_Torus_BBox(*torus);
    return torus;
}

} // namespace halcyra
