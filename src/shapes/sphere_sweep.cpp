// Each sphere of a segment cuts a chord m(t) ± √w(t) from a line: m is the depth of its centre, and w its squared
// radius less the centre's squared distance from the line. The chords of the end spheres and of the spheres at which
// the line meets the envelope mark off its passages through the sweep. Passages that overlap are merged.
#include "shapes/sphere_sweep.h"

#include "geometry/shape.h"
#include "geometry/sphere.h"
#include "shapes/shape_scratch.h"

#include <utility>

namespace halcyra {
namespace {

constexpr double ROOT_EPSILON = 1e-10;
constexpr double BOUND_MARGIN = 1.001;
constexpr Sweep_Passage NO_PASSAGE{{BOUND_HUGE, {}}, {-BOUND_HUGE, {}}};

template <int ORDER>
Polynomial<2 * ORDER> squared_length(const Polynomial<ORDER, Vector>& curve)
{
    return sqr(curve.mapped(&Vector::x)) + sqr(curve.mapped(&Vector::y)) + sqr(curve.mapped(&Vector::z));
}

void widen(Sweep_Passage& passage, const Sweep_Passage& other)
{
    if (other.entry.Depth < passage.entry.Depth)
        passage.entry = other.entry;
    if (other.exit.Depth > passage.exit.Depth)
        passage.exit = other.exit;
}

/// Adds the passages of a line of unit direction through one segment to the list.
template <int ORDER>
void Intersect_Sweep_Segment(const Sphere_Sweep_Segment& segment, const Line& line,
                             Shape_Scratch::Passage_List& passages)
{
    const auto along = [&](const Vector& offset) { return dot(offset, line.Direction); };
    const auto across = [&](const Vector& offset) { return offset - along(offset) * line.Direction; };
    const auto path = segment.Center.truncated<ORDER>() - line.Initial;
    const auto radius = segment.Radius.truncated<ORDER>();
    const auto w = sqr(radius) - squared_length(path.mapped(across));
    if (std::ranges::max(control_values(w)) <= 0)
        return;

    const auto m = path.mapped(along);
    const auto chord_at = [&](double t) {
        const double half_chord = std::sqrt(sqr(radius(t)) - length_squared(across(path(t))));
        const Vector center = segment.Center(t);
        return half_chord > 0 ? Sweep_Passage{{m(t) - half_chord, center}, {m(t) + half_chord, center}} : NO_PASSAGE;
    };
    const auto add = [&](const Sweep_Passage& passage) {
        if (passage.entry.Depth < passage.exit.Depth)
            passages.push_back(passage);
    };

    // The line meets the envelope where an end of the chord stands still, m′ ± w′ / 2√w = 0. Between two such places
    // the chord slides along the line if R < 0; otherwise it only grows or shrinks, and adds nothing to the longer one.
    const auto R = sqr(w.derivative()) - 4 * sqr(m.derivative()) * w;
    Roots turns = close_zero_crossings(R, R(0), R(1));
    turns.add(1);
    Sweep_Passage passage = chord_at(0);
    for (double from = 0; const double to : turns) {
        if (R((from + to) / 2) >= 0)
            add(std::exchange(passage, NO_PASSAGE));
        widen(passage, chord_at(to));
        from = to;
    }
    add(passage);

    // As the line turns perpendicular to the path, the roots of R merge in pairs and are lost. They are then those of
    // w′.
    for (const double t : inner_roots(w.derivative().K, true, ROOT_EPSILON))
        add(chord_at(t));
}

/// The passages of a ray of unit direction through a sweep, in order and apart from each other.
std::span<const Sweep_Passage> passages_through(const Sphere_Sweep& sweep, const Line& ray)
{
    auto& passages = shape_scratch.passages_for_new_ray();
    const auto intersect =
        sweep.Interpolation == Spline_Kind::Linear ? Intersect_Sweep_Segment<1> : Intersect_Sweep_Segment<3>;
    for (const Sphere_Sweep_Segment& segment : sweep.Segment)
        if (sphere_span(ray, segment.Bound.Center, sqr(segment.Bound.Radius)))
            intersect(segment, ray, passages);
    std::ranges::sort(passages, {}, [](const Sweep_Passage& passage) { return passage.entry.Depth; });

    std::size_t kept = 0;
    for (const Sweep_Passage& passage : passages)
        if (kept > 0 && passage.entry.Depth <= passages[kept - 1].exit.Depth)
            widen(passages[kept - 1], passage);
        else
            passages[kept++] = passage;
    return std::span(passages).first(kept);
}

bool All_Sphere_Sweep_Intersections(const Sphere_Sweep& sweep, const Ray& ray, Istack& hits)
{
    const Unit_Line local = to_unit_object_space(ray, sweep.Trans);
    bool found = false;
    for (const Sweep_Passage& passage : passages_through(sweep, local))
        for (const auto& [distance, center] : {passage.entry, passage.exit}) {
            const double depth = distance / local.stretch;
            if (!Open_Range{sweep.Depth_Tolerance, MAX_DISTANCE}.contains(depth))
                continue;
            const Vector normal = world_normal(unit_normal_along(local.at(distance) - center), sweep.Trans);
            found |= push_unless_clipped(
                hits, {.Depth = depth, .IPoint = ray.at(depth), .INormal = normal, .Object = &sweep});
        }
    return found;
}

/// A point is in a segment when its first sphere holds it, or the surface of a later one passes over it.
bool Inside_Sphere_Sweep(const Sphere_Sweep& sweep, const Vector& point)
{
    const Vector local = to_object_space(point, sweep.Trans);
    const auto holds_point = [&](const Sphere_Sweep_Segment& segment) {
        if (length_squared(local - segment.Bound.Center) > sqr(segment.Bound.Radius))
            return false;
        const auto excess = squared_length(segment.Center - local) - sqr(segment.Radius);
        return excess.K[0] < 0 || !inner_roots(excess.K, true, ROOT_EPSILON).empty();
    };
    return unless_inverted(sweep, std::ranges::any_of(sweep.Segment, holds_point));
}

Vector Sphere_Sweep_Normal(const Sphere_Sweep&, const Intersection& hit)
{
    return hit.INormal;
}

Extent extent_of(const Sphere_Sweep_Segment& segment)
{
    Extent extent;
    for (const Axis axis : AXES) {
        const auto center = segment.Center.mapped([axis](const Vector& value) { return value[axis]; });
        const auto below = center - segment.Radius, above = center + segment.Radius;
        const Closed_Range range = joined(value_range(below, below(1)), value_range(above, above(1)));
        extent.lower[axis] = range.low;
        extent.upper[axis] = range.high;
    }
    return extent;
}

/// The box reaches the origin, and that of a Catmull-Rom sweep grows by every radius. Scenes can measure it.
void Compute_Sphere_Sweep_BBox(Sphere_Sweep& sweep)
{
    Extent extent{{}, {}};
    for (const auto& [center, radius] : sweep.Modeling_Sphere) {
        const Vector reach = uniform_vector(std::abs(radius));
        extent.include({center - reach, center + reach});
        if (sweep.Interpolation == Spline_Kind::Cubic)
            extent = {extent.lower - reach, extent.upper + reach};
    }
    if (sweep.Interpolation == Spline_Kind::Cubic) // the only kind that swings out beyond its spheres
        for (const Sphere_Sweep_Segment& segment : sweep.Segment)
            extent.include(extent_of(segment));
    sweep.BBox = Transform_BBox(make_bbox(extent), sweep.Trans);
}

/// A segment lies within the convex hull of the spheres that control it in Bézier form.
Sphere_Sweep_Segment make_segment(const Polynomial<3, Vector>& center, const Polynomial<3>& radius)
{
    const auto centers = control_values(center);
    const auto radii = control_values(radius);
    Sphere_Sweep_Sphere bound{center(0.5)};
    for (std::size_t i = 0; i < centers.size(); ++i)
        bound.Radius = std::max(bound.Radius, BOUND_MARGIN * (length(centers[i] - bound.Center) + std::abs(radii[i])));
    return {bound, center, radius};
}

void Compute_Sphere_Sweep(Sphere_Sweep& sweep)
{
    const Spline_Basis& basis = basis_of(sweep.Interpolation);
    sweep.Segment.clear();
    for (std::size_t first = 0; first + basis.points <= sweep.Modeling_Sphere.size(); ++first) {
        std::array<Vector, 4> centers;
        std::array<double, 4> radii{};
        for (std::size_t i = 0; i < basis.points; ++i) {
            centers[i] = sweep.Modeling_Sphere[first + i].Center;
            radii[i] = sweep.Modeling_Sphere[first + i].Radius;
        }
        sweep.Segment.push_back(make_segment(blend<Vector>(basis, centers), blend<double>(basis, radii)));
    }
    Compute_Sphere_Sweep_BBox(sweep);
}

void move_spheres(Sphere_Sweep& sweep, const Vector& motion, const Transform& transform)
{
    if (sweep.Trans)
        return move_by_transform(sweep, motion, transform);
    for (Sphere_Sweep_Sphere& sphere : sweep.Modeling_Sphere)
        sphere.Center = transform_point(sphere.Center, transform);
    Compute_Sphere_Sweep(sweep);
}

void Scale_Sphere_Sweep(Sphere_Sweep& sweep, const Vector& factors, const Transform& transform)
{
    if (sweep.Trans || factors != uniform_vector(factors.x))
        return move_by_transform(sweep, factors, transform);
    for (Sphere_Sweep_Sphere& sphere : sweep.Modeling_Sphere)
        sphere.Radius *= std::abs(factors.x);
    move_spheres(sweep, factors, transform);
}

constexpr Shape_Methods<Sphere_Sweep> SPHERE_SWEEP_METHODS{
    .All_Intersections = All_Sphere_Sweep_Intersections,
    .Inside = Inside_Sphere_Sweep,
    .Normal = Sphere_Sweep_Normal,
    .Translate = move_spheres,
    .Rotate = move_spheres,
    .Scale = Scale_Sphere_Sweep,
    .Transform = compose_transform<Compute_Sphere_Sweep_BBox>,
};

} // namespace

constinit const Method_Table Sphere_Sweep_Methods = method_table<SPHERE_SWEEP_METHODS>();

Owned<Sphere_Sweep> Create_Sphere_Sweep(Spline_Kind interpolation, Modeling_Spheres spheres)
{
    auto sweep = tracked_new<Sphere_Sweep>("sphere sweep");
    sweep->Interpolation = interpolation;
    sweep->Modeling_Sphere = std::move(spheres);
    Compute_Sphere_Sweep(*sweep);
    return sweep;
}

} // namespace halcyra
