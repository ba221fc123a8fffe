#include "shapes/lathe.h"

#include "geometry/shape.h"
#include "textures/angles.h"

namespace halcyra {
namespace {

Test_Counters lathe_counters{"Lathe", 1000};
Test_Counters lathe_bound_counters{"Lathe Bound", 1001};

// The roots of a band's equation come in pairs, which close up as a line becomes level.
constexpr double SHALLOW_CLIMB = 0.1; ///< too close for the root solver, and for a height to tell a distance
constexpr double LEVEL_CLIMB = 2e-4;  ///< too close to be told apart at all

constexpr double AXIS_TOLERANCE = 1e-5;

/// What a hit notes: the segment of the profile that it lies on, and the parameter there.
struct Lathe_Hit {
    int segment;
    double t;
};

/// A level line meets the circles that the profile has at its height. One that is nearly level meets the cones that
/// touch the lathe along them, whose radius is x(t) + widening · s at the distance s.
void intersect_level_band(const Spline_Segment& segment, int index, Ring_Search& search)
{
    const auto& [P, D] = search.line();
    for (const double t : segment.crossings({0, 1}, P.y, search.sturm())) {
        const auto [outwards, upwards] = segment.tangent(t);
        const double widening = std::abs(D.y * outwards) < std::abs(upwards) ? D.y * outwards / upwards : 0;
        const double radius = segment.curve(t).u;
        const double equation[] = {level_dot(D, D) - sqr(widening), 2 * (level_dot(P, D) - radius * widening),
                                   level_dot(P, P) - sqr(radius)};
        for (const double distance : Find_Polynomial_Roots(equation, false, 0))
            search.offer(distance, Lathe_Hit{index, t});
    }
}

/// The distance at which a line that is not level meets the circle of a profile point.
double distance_to_circle(const Line& line, const UV_Vect& point)
{
    const auto& [P, D] = line;
    const double by_height = (point.v - P.y) / D.y;
    if (std::abs(D.y) > SHALLOW_CLIMB)
        return by_height;
    const double rate = level_dot(D, D), closest = -level_dot(P, D) / rate;
    const double half_chord = std::sqrt(std::max(sqr(closest) + (sqr(point.u) - level_dot(P, P)) / rate, 0.0));
    return closest + std::copysign(half_chord, by_height - closest);
}

/// A line also enters and leaves a slender band at nearly the same height, though it climbs more steeply.
bool has_close_roots(const Spline_Segment& segment, double climb)
{
    const double radius = std::abs(segment.u_range.high), height = segment.v_range.high - segment.v_range.low;
    return std::abs(climb) * radius <= SHALLOW_CLIMB * std::max(radius, height);
}

/// A line that is not level is at the height y(t) after (y(t) − P.y) / D.y, and meets the band if its distance from the
/// axis is then x(t). The equation is that of the squares, times D.y².
template <int ORDER>
void intersect_band(const Spline_Segment& segment, int index, Ring_Search& search)
{
    const Vector &P = search.line().Initial, &D = search.line().Direction;
    const auto excess = [&](const auto& x, const auto& y) {
        return sqr(D.x * (y - P.y) + D.y * P.x) + sqr(D.z * (y - P.y) + D.y * P.z) - sqr(D.y * x);
    };
    const auto curve = segment.curve.truncated<ORDER>();
    const auto equation = excess(curve.mapped(&UV_Vect::u), curve.mapped(&UV_Vect::v));
    const double at_0 = excess(segment.start().u, segment.start().v), at_1 = excess(segment.end.u, segment.end.v);
    for (const double t : has_close_roots(segment, D.y) ? close_zero_crossings(equation, at_0, at_1)
                                                        : zero_crossings(equation.K, at_0, at_1, search.sturm()))
        search.offer(distance_to_circle(search.line(), curve(t)), Lathe_Hit{index, t});
}

bool All_Lathe_Intersections(const Lathe& lathe, const Ray& ray, Istack& hits)
{
    count(lathe_counters.tests);
    count(lathe_bound_counters.tests);
    const Lathe_Spline& profile = *lathe.Spline_Data;
    Ring_Search search(lathe, lathe.Trans, profile.BCyl, ray, hits);
    if (!search.comes_near())
        return false;

    const auto intersect = std::abs(search.line().Direction.y) <= LEVEL_CLIMB ? intersect_level_band
        : lathe.Spline_Type == Spline_Kind::Linear                            ? intersect_band<1>
        : lathe.Spline_Type == Spline_Kind::Quadratic                         ? intersect_band<2>
                                                                              : intersect_band<3>;
    const auto solve = [&](const BCyl_Hit& ring) { intersect(profile.Segment[ring.segment], ring.segment, search); };
    count(lathe_bound_counters.hits, search.for_each_ring(solve));
    return counted(lathe_counters.hits, search.found());
}

bool Inside_Lathe(const Lathe& lathe, const Vector& point)
{
    const Lathe_Spline& profile = *lathe.Spline_Data;
    const Vector local = inverse_transform_point(point, lathe.Trans);
    const double radius = distance_from_axis(local);
    return unless_inverted(lathe,
                           profile.BCyl.heights.contains(local.y) && profile.BCyl.radii.contains(radius)
                               && is_enclosed({radius, local.y}, profile.Segment, lathe.Flags.has(STURM_FLAG)));
}

Vector Lathe_Normal(const Lathe& lathe, const Intersection& hit)
{
    const Vector local = inverse_transform_point(hit.IPoint, lathe.Trans);
    const double radius = distance_from_axis(local);
    if (radius <= AXIS_TOLERANCE)
        return world_normal({0, 1, 0}, lathe.Trans);
    const auto [segment, t] = hit.Notes.as<Lathe_Hit>();
    const auto [outwards, upwards] = lathe.Spline_Data->Segment[segment].tangent(t);
    return world_normal({upwards * local.x, -outwards * radius, upwards * local.z}, lathe.Trans);
}

UV_Vect Lathe_UVCoord(const Lathe& lathe, const Intersection& hit)
{
    const auto segments = static_cast<double>(lathe.Spline_Data->Segment.size());
    const auto [segment, t] = hit.Notes.as<Lathe_Hit>();
    return {share_of_turn(inverse_transform_point(hit.IPoint, lathe.Trans)), (segment + t) / segments};
}

void Compute_Lathe_BBox(Lathe& lathe)
{
    lathe.BBox = Transform_BBox(lathe.Spline_Data->BCyl.bbox(), lathe.Trans);
}

constexpr Shape_Methods<Lathe> LATHE_METHODS{
    .All_Intersections = All_Lathe_Intersections,
    .Inside = Inside_Lathe,
    .Normal = Lathe_Normal,
    .UVCoord = Lathe_UVCoord,
    .Transform = compose_transform<Compute_Lathe_BBox>,
    .Counters = &lathe_counters,
};

Shared<Lathe_Spline> Compute_Lathe(Spline_Kind kind, std::span<const UV_Vect> points)
{
    auto profile = tracked_share<Lathe_Spline>("spline segments of lathe");
    const Spline_Basis& basis = basis_of(kind);
    for (std::size_t i = 0; i + basis.points <= points.size(); i += basis.stride) {
        const Spline_Segment& segment = profile->Segment.emplace_back(kind, points.subspan(i));
        profile->BCyl.add(segment.u_range, segment.v_range);
    }
    return profile;
}

} // namespace

constinit const Method_Table Lathe_Methods = method_table<LATHE_METHODS>();

Owned<Lathe> Create_Lathe(Spline_Kind kind, std::span<const UV_Vect> points)
{
    auto lathe = tracked_new<Lathe>("lathe");
    lathe->Spline_Type = kind;
    lathe->Spline_Data = Compute_Lathe(kind, points);
    Compute_Lathe_BBox(*lathe);
    return lathe;
}

} // namespace halcyra
