// A ray marches through the fractal's bounding sphere in steps that a distance estimate allows, and bisects each step
// across which it enters or leaves the set.
#include "shapes/fractal.h"

#include "geometry/shape.h"
#include "geometry/sphere.h"

namespace halcyra {
namespace {

Test_Counters fractal_counters{"Fractal", 800};

/// To which the surface is found. A hit lies this close to it, on the inside.
constexpr double RESOLUTION = 1e-7;

/// Takes a ray that starts at such a hit out of the set.
constexpr double NUDGE = 2 * RESOLUTION;

/// A ray that starts at a hit on the bounding sphere may take far longer than that to leave it, at a low angle.
constexpr double SHORTEST_PATH = 1e-4;

constexpr double LARGEST_QUATERNION_RADIUS = 2;
constexpr double HYPERCOMPLEX_RADIUS = 4;

/// The depth of the last point found inside, between two depths of which the first is inside and the second is not.
double bisect(const Fractal& fractal, const Line& path, double inside, double outside)
{
    while (std::abs(outside - inside) > RESOLUTION) {
        const double middle = (inside + outside) / 2;
        (fractal.routines.Iteration_Routine(fractal.set, path.at(middle)) ? inside : outside) = middle;
    }
    return inside;
}

/// Calls `report` with the depth of each crossing of the surface, up to depth `end`, until it returns true. The path
/// ends at the bounding sphere, and begins there if it comes from outside; where the set reaches that far, the sphere
/// is its surface.
template <class Report>
void march(const Fractal& fractal, const Line& path, double end, bool from_outside, const Report& report)
{
    const auto sample_at = [&](double depth) {
        return fractal.routines.Distance_Routine(fractal.set, path.at(depth), path.Direction);
    };

    double depth = 0;
    March_Sample here = sample_at(depth);
    if (here.inside && !from_outside)
        here = sample_at(depth += NUDGE);
    else if (here.inside && report(depth))
        return;

    while (depth < end) {
        const double stride = depth + std::max(fractal.set.Step, here.distance);
        if (stride > end && !here.inside)
            return;
        const double next = std::min(stride, end);
        const March_Sample there = sample_at(next);
        if (there.inside != here.inside
            && report(here.inside ? bisect(fractal, path, depth, next) : bisect(fractal, path, next, depth)))
            return;
        depth = next;
        here = there;
    }
    if (here.inside)
        report(end);
}

/// After many iterations the gradient may be too long or too short to be squared, or have no value at all.
Vector surface_normal(const Fractal& fractal, const Vector& point)
{
    const Vector gradient = fractal.routines.Normal_Routine(fractal.set, point);
    const Vector size = component_abs(gradient);
    return world_normal(unit_normal_along(gradient / std::max({size.x, size.y, size.z})), fractal.Trans);
}

bool All_Fractal_Intersections(const Fractal& fractal, const Ray& ray, Istack& hits)
{
    count(fractal_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, fractal.Trans);
    const auto span = intersect_sphere(local, {}, fractal.set.Bailout);
    if (!span)
        return false;

    // Depths count from the sphere, where short steps are not lost in rounding however far away the ray began. The path
    // keeps just within it: on it, rounding would decide whether an orbit has escaped.
    const double start = std::max(span->entry, 0.0) + RESOLUTION;
    const double end = std::min(span->exit - RESOLUTION - start, 2 * std::sqrt(fractal.set.Bailout));
    if (!(end > SHORTEST_PATH))
        return false;
    const Line path{local.at(start), local.Direction};

    bool found = false;
    march(fractal, path, end, span->entry > RESOLUTION, [&](double depth) {
        const Vector point = path.at(depth);
        found |= push_unless_clipped(hits,
                                     {.Depth = (start + depth) / local.stretch,
                                      .IPoint = fractal.Trans ? transform_point(point, *fractal.Trans) : point,
                                      .INormal = surface_normal(fractal, point),
                                      .Object = &fractal});
        return found && !fractal.Type.has(CHILD_OBJECT);
    });
    return counted(fractal_counters.hits, found);
}

bool Inside_Fractal(const Fractal& fractal, const Vector& point)
{
    return unless_inverted(fractal,
                           fractal.routines.Iteration_Routine(fractal.set, to_object_space(point, fractal.Trans)));
}

/// Found with the hit: a point that came back from world space might no longer be inside.
Vector Fractal_Normal(const Fractal&, const Intersection& hit)
{
    return hit.INormal;
}

double escape_radius(const Julia_Set& set)
{
    if (set.Algebra_Kind == Algebra::Hypercomplex)
        return HYPERCOMPLEX_RADIUS;
    const double parameter_size = std::sqrt(dot_4d(set.Julia_Parameter, set.Julia_Parameter));
    return std::min(LARGEST_QUATERNION_RADIUS, parameter_size + 1 + RESOLUTION);
}

void Compute_Fractal_BBox(Fractal& fractal)
{
    const Vector corner = uniform_vector(escape_radius(fractal.set));
    fractal.BBox = Transform_BBox(make_bbox({-corner, corner}), fractal.Trans);
}

constexpr Shape_Methods<Fractal> FRACTAL_METHODS{
    .All_Intersections = All_Fractal_Intersections,
    .Inside = Inside_Fractal,
    .Normal = Fractal_Normal,
    .Transform = compose_transform<Compute_Fractal_BBox>,
    .Counters = &fractal_counters,
};

} // namespace

constinit const Method_Table Fractal_Methods = method_table<FRACTAL_METHODS>();

Owned<Fractal> Create_Fractal(const Julia_Set& set)
{
    auto fractal = tracked_new<Fractal>("Fractal Set");
    fractal->set = set;
    fractal->set.Step = std::max(RESOLUTION, set.Step);
    fractal->set.Bailout = sqr(escape_radius(set));
    fractal->routines = set.Algebra_Kind == Algebra::Quaternion ? quaternion_routines(set.Function_Kind)
                                                                : hypercomplex_routines(set.Function_Kind);
    Compute_Fractal_BBox(*fractal);
    return fractal;
}

} // namespace halcyra
