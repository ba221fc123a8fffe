#include "shapes/prism.h"

#include "core/messages.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters prism_counters{"Prism", 1400};
Test_Counters prism_bound_counters{"Prism Bound", 1401};

enum Prism_Part { BOTTOM_CAP = 1, TOP_CAP, SIDE };

/// What a hit notes: the part that it lies on, and on a side the segment of the curves and the parameter there.
struct Prism_Hit {
    Prism_Part part;
    int segment = 0;
    double t = 0;
};

constexpr Open_Range DEPTH_WINDOW{1e-4, MAX_DISTANCE};
constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double APEX_TOLERANCE = 1e-10;
constexpr double CLOSING_TOLERANCE = 1e-10;

bool is_conic(const Prism& prism)
{
    return prism.Sweep_Type == Sweep_Kind::Conic;
}

/// What a range of the curves' coordinates covers between the prism's heights.
Closed_Range swept(const Prism& prism, const Closed_Range& range)
{
    const auto [bottom, top] = prism.heights;
    return is_conic(prism) ? range_of({range.low * bottom, range.low * top, range.high * bottom, range.high * top})
                           : range;
}

/// Whether a ray starts beside what the curves, or one segment of them, sweep out, and comes no nearer.
template <class Curve>
bool leaves_behind(const Prism& prism, const Line& ray, const Curve& curve)
{
    const auto leaves = [](const Closed_Range& range, double start, double direction) {
        return (direction >= 0 && start > range.high) || (direction <= 0 && start < range.low);
    };
    return leaves(swept(prism, curve.u_range), ray.Initial.x, ray.Direction.x)
        || leaves(swept(prism, curve.v_range), ray.Initial.z, ray.Direction.z);
}

/// Whether a ray, seen along the y axis, has a segment's box ahead of it.
bool hits_segment_box(const Line& ray, const Spline_Segment& segment)
{
    const auto slab = [](const Closed_Range& range, double start, double direction) {
        if (std::abs(direction) > PARALLEL_TOLERANCE)
            return range_of({(range.low - start) / direction, (range.high - start) / direction});
        return Closed_Range{-BOUND_HUGE, range.contains(start) ? BOUND_HUGE : 0};
    };
    const Closed_Range x = slab(segment.u_range, ray.Initial.x, ray.Direction.x);
    const Closed_Range z = slab(segment.v_range, ray.Initial.z, ray.Direction.z);
    return std::max({x.low, z.low, EPSILON}) <= std::min(x.high, z.high);
}

/// Whether the side of a segment needs solving. Only the linear sweep counts these tests.
bool may_meet_side(const Prism& prism, const Line& ray, const Spline_Segment& segment)
{
    const bool ahead = !leaves_behind(prism, ray, segment);
    if (is_conic(prism))
        return ahead;
    count(prism_bound_counters.tests);
    const bool is_cubic = prism.Spline_Type == Spline_Kind::Cubic || prism.Spline_Type == Spline_Kind::Bezier;
    return counted(prism_bound_counters.hits, ahead && (!is_cubic || hits_segment_box(ray, segment)));
}

/// Whether a point lies within the cross-section at a height.
bool in_prism_curve(const Prism& prism, const Vector& point, double height)
{
    const Prism_Spline& curves = *prism.Spline_Data;
    const double scale = is_conic(prism) ? height : 1;
    const UV_Vect unscaled = UV_Vect{point.x, point.z} / scale;
    return std::abs(scale) > APEX_TOLERANCE && curves.u_range.contains(unscaled.u)
        && curves.v_range.contains(unscaled.v) && is_enclosed(unscaled, curves.Segment, prism.Flags.has(STURM_FLAG));
}

/// Calls `report(distance, notes)` where a line passes through a cap.
template <class Report>
void intersect_caps(const Prism& prism, const Line& line, const Report& report)
{
    for (const auto& [part, height] : {std::pair{TOP_CAP, prism.heights.high}, {BOTTOM_CAP, prism.heights.low}}) {
        const double distance = (height - line.Initial.y) / line.Direction.y;
        if (DEPTH_WINDOW.contains(distance) && in_prism_curve(prism, line.at(distance), height))
            report(distance, {part});
    }
}

/// The distance at which a line meets the straight line that a point of the curves sweeps out, given that it does.
std::optional<double> distance_to_ruling(const Prism& prism, const Line& line, const UV_Vect& point)
{
    const auto& [P, D] = line;
    const UV_Vect gap = point * (is_conic(prism) ? P.y : 1) - UV_Vect{P.x, P.z};
    const UV_Vect closing = UV_Vect{D.x, D.z} - point * (is_conic(prism) ? D.y : 0);
    const double speed_squared = sqr(closing.u) + sqr(closing.v);
    if (speed_squared <= sqr(PARALLEL_TOLERANCE))
        return std::nullopt;
    return (gap.u * closing.u + gap.v * closing.v) / speed_squared;
}

/// The same for the sides. The rulings that a line meets lie in one plane with it: an upright one, or for the conic
/// sweep that through the apex. The plane cuts the curves, taken at height 1, in a straight line.
template <class Report>
void intersect_sides(const Prism& prism, const Line& line, const Report& report)
{
    const Vector normal = cross(line.Direction, is_conic(prism) ? line.Initial : Vector{0, 1, 0});
    const double offset = is_conic(prism) ? -normal.y : dot(normal, line.Initial);
    const UV_Vect across{normal.x, normal.z};
    if (!is_conic(prism) && std::max(std::abs(across.u), std::abs(across.v)) <= PARALLEL_TOLERANCE)
        return;

    const auto& segments = prism.Spline_Data->Segment;
    for (int i = 0; i < std::ssize(segments); ++i) {
        if (!may_meet_side(prism, line, segments[i]))
            continue;
        const Roots roots = prism.Spline_Type == Spline_Kind::Linear
            ? segments[i].straight_crossings(across, offset)
            : segments[i].crossings(across, offset, prism.Flags.has(STURM_FLAG));
        for (const double t : roots) {
            const auto distance = distance_to_ruling(prism, line, segments[i].curve(t));
            if (distance && prism.heights.contains(line.at(*distance).y))
                report(*distance, {SIDE, i, t});
        }
    }
}

bool All_Prism_Intersections(const Prism& prism, const Ray& ray, Istack& hits)
{
    if (prism.Flags.has(DEGENERATE_FLAG))
        return false;
    count(prism_counters.tests);
    count(prism_bound_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, prism.Trans);
    const bool level = std::abs(local.Direction.y) < PARALLEL_TOLERANCE;
    if (!counted(prism_bound_counters.hits, !leaves_behind(prism, local, *prism.Spline_Data))
        || (level && !prism.heights.contains(local.Initial.y)))
        return false;

    bool met = false, found = false;
    const auto report = [&](double distance, const Prism_Hit& notes) {
        const double depth = distance / local.stretch;
        met = true;
        found |= DEPTH_WINDOW.contains(depth) && push_unless_clipped(hits, prism, ray, depth, notes);
    };
    if (!level && prism.Flags.has(CLOSED_FLAG))
        intersect_caps(prism, local, report);
    intersect_sides(prism, local, report);
    count(prism_counters.hits, met);
    return found;
}

bool Inside_Prism(const Prism& prism, const Vector& point)
{
    const Vector local = inverse_transform_point(point, prism.Trans);
    return unless_inverted(
        prism, local.y >= prism.heights.low && local.y < prism.heights.high && in_prism_curve(prism, local, local.y));
}

/// Both caps face +y, and so does the apex of a conic sweep.
Vector Prism_Normal(const Prism& prism, const Intersection& hit)
{
    const auto [part, index, t] = hit.Notes.as<Prism_Hit>();
    if (part != SIDE
        || (is_conic(prism) && std::abs(inverse_transform_point(hit.IPoint, prism.Trans).y) <= APEX_TOLERANCE))
        return world_normal({0, 1, 0}, prism.Trans);

    const Spline_Segment& segment = prism.Spline_Data->Segment[index];
    const UV_Vect tangent = segment.tangent(t), lean = is_conic(prism) ? segment.curve(t) : UV_Vect{};
    return world_normal(cross({lean.u, 1, lean.v}, {tangent.u, 0, tangent.v}), prism.Trans);
}

void Compute_Prism_BBox(Prism& prism)
{
    const Closed_Range x = swept(prism, prism.Spline_Data->u_range), z = swept(prism, prism.Spline_Data->v_range);
    prism.BBox = Transform_BBox(make_bbox({{x.low, prism.heights.low, z.low}, {x.high, prism.heights.high, z.high}}),
                                prism.Trans);
}

constexpr Shape_Methods<Prism> PRISM_METHODS{
    .All_Intersections = All_Prism_Intersections,
    .Inside = Inside_Prism,
    .Normal = Prism_Normal,
    .Transform = compose_transform<Compute_Prism_BBox>,
    .Counters = &prism_counters,
};

/// Makes `point` equal to `start` if it nearly is.
bool weld(UV_Vect& point, const UV_Vect& start)
{
    const bool near =
        std::abs(point.u - start.u) < CLOSING_TOLERANCE && std::abs(point.v - start.v) < CLOSING_TOLERANCE;
    if (near)
        point = start;
    return near;
}

/// A segment that returns to the start of its curve closes it, and the next curve has none of its points.
Shared<Prism_Spline> Compute_Prism(Spline_Kind kind, std::span<const UV_Vect> points)
{
    auto curves = tracked_share<Prism_Spline>("spline segments of prism");
    const Spline_Basis& basis = basis_of(kind);
    for (std::size_t first = 0, i = 0; i + 1 < points.size();) {
        if (i + basis.points > points.size())
            Fatal_Error("Too few points in prism.\n");
        const Spline_Segment& segment = curves->Segment.emplace_back(kind, points.subspan(i));
        curves->u_range = joined(curves->u_range, segment.u_range);
        curves->v_range = joined(curves->v_range, segment.v_range);
        if (segment.end == points[first + basis.start])
            first = i += basis.points;
        else
            i += basis.stride;
    }
    return curves;
}

} // namespace

constinit const Method_Table Prism_Methods = method_table<PRISM_METHODS>();

std::optional<UV_Vect> weld_curves(Spline_Kind kind, std::span<UV_Vect> points)
{
    const Spline_Basis& basis = basis_of(kind);
    if (kind == Spline_Kind::Bezier) {
        for (std::size_t i = 0; i < points.size(); i += basis.stride)
            if (!weld(i == 0 ? points.back() : points[i - 1], points[i]))
                return points.front();
        return std::nullopt;
    }

    for (std::size_t start = basis.start; start + 1 < points.size();) {
        std::size_t end = start + 1;
        while (!weld(points[end], points[start]))
            if (++end == points.size())
                return points[start];
        start = end + basis.points - 1; // past the control points that end this curve and lead into the next
    }
    return std::nullopt;
}

Owned<Prism> Create_Prism(Spline_Kind kind, Sweep_Kind sweep, const Closed_Range& heights,
                          std::span<const UV_Vect> points)
{
    auto prism = tracked_new<Prism>("prism");
    prism->Spline_Type = kind;
    prism->Sweep_Type = sweep;
    prism->heights = heights;
    prism->Spline_Data = Compute_Prism(kind, points);
    Compute_Prism_BBox(*prism);
    return prism;
}

} // namespace halcyra
