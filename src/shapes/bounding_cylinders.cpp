/*
 * Finds which rings of a turned profile a line meets, and over which distances. BCyl::add collects
 * a ring for each segment; for a ray, Ring_Search moves it into the shape's space, Intersect_BCyl
 * lists the rings it meets by entry, and the roots found in them go to offer(). Distances run
 * along the local line from a shifted start, and offer() turns them back into depths along the
 * world ray.
 */
#include "shapes/bounding_cylinders.h"

#include "geometry/shape.h"
#include "shapes/shape_scratch.h"
#include "shapes/spline_polynomial.h"
#include "textures/angles.h"

namespace halcyra {
namespace {

constexpr Open_Range DEPTH_WINDOW{1e-4, MAX_DISTANCE};
constexpr double LEVEL_TOLERANCE = 1e-10;
constexpr double AXIS_TOLERANCE = 1e-10;

// Rounding must not let a ray slip between two rings.
constexpr double HEIGHT_MARGIN = 1e-10;
constexpr double RADIUS_MARGIN = 1e-6; ///< as a share of the radius

/// A line as seen along the y axis: its squared distance from the axis is least + rate · (s − closest)².
struct Axis_Passage {
    double rate, closest, least;

    // A line parallel to the axis has rate 0 and keeps the same distance throughout.
    explicit Axis_Passage(const Line& line)
        : rate(level_dot(line.Direction, line.Direction)),
          closest(rate > 0 ? -level_dot(line.Initial, line.Direction) / rate : 0),
          least(level_dot(line.at(closest), line.at(closest)))
    {
    }

    double squared_radius_at(double s) const { return least + rate * sqr(s - closest); }
    // Reached only when the distance changes along the span, so rate is not 0 here.
    double half_chord(double squared_radius) const { return std::sqrt((squared_radius - least) / rate); }
};

/// What is left of a stretch between a ring's heights when its ends are cut back to the ring's cylinders. The distance
/// from the axis is convex along it, which decides a miss without a square root.
std::optional<Depth_Span> span_between_cylinders(Depth_Span span, const Closed_Range& squared_radii,
                                                 const Axis_Passage& passage)
{
    const double at_entry = passage.squared_radius_at(span.entry), at_exit = passage.squared_radius_at(span.exit);
    const double least = passage.squared_radius_at(std::clamp(passage.closest, span.entry, span.exit));
    if (!(least <= squared_radii.high && std::max(at_entry, at_exit) >= squared_radii.low))
        return std::nullopt;

    // With rate 1, closest 5, least 0 and squared radii from 4 to 9, the span 0 to 10 is cut to 2
    // to 8. The hole from 3 to 7 stays in it, as one span cannot hold two pieces.
    if (at_entry > squared_radii.high)
        span.entry = std::max(span.entry, passage.closest - passage.half_chord(squared_radii.high));
    else if (at_entry < squared_radii.low)
        span.entry = std::max(span.entry, passage.closest + passage.half_chord(squared_radii.low));
    // An exit within the inner cylinder is not cut back; the span is then longer than needed but
    // loses no hit.
    if (at_exit > squared_radii.high)
        span.exit = std::min(span.exit, passage.closest + passage.half_chord(squared_radii.high));
    return span;
}

} // namespace

void BCyl::add(const Closed_Range& segment_radii, const Closed_Range& segment_heights)
{
    // Radii from −3 to 1 cross the axis and give 0 and 3; radii from −3 to −2 give 2 and 3.
    const double inner = std::max({segment_radii.low, -segment_radii.high, 0.0});
    const double outer = std::max(segment_radii.high, -segment_radii.low);
    Entry.push_back({{sqr(inner * (1 - RADIUS_MARGIN)), sqr(outer * (1 + RADIUS_MARGIN))},
                     {segment_heights.low - HEIGHT_MARGIN, segment_heights.high + HEIGHT_MARGIN}});
    radii = joined(radii, {inner, outer});
    heights = joined(heights, segment_heights);
}

BBox BCyl::bbox() const
{
    return make_bbox({{-radii.high, heights.low, -radii.high}, {radii.high, heights.high, radii.high}});
}

std::span<const BCyl_Hit> Intersect_BCyl(const BCyl& bcyl, const Line& line, double from)
{
    const Axis_Passage passage(line);
    // Not used for a level line, for which it would be infinite.
    const double y = line.Initial.y, run = 1 / line.Direction.y;
    auto& hits = shape_scratch.rings_for_new_ray();
    for (int i = 0; i < std::ssize(bcyl.Entry); ++i) {
        const auto& [squared_radii, heights] = bcyl.Entry[i];
        Depth_Span between{from, BOUND_HUGE};
        if (line.Direction.y != 0) {
            const Closed_Range planes = range_of({(heights.low - y) * run, (heights.high - y) * run});
            between = {std::max(from, planes.low), planes.high};
        } else if (!heights.contains(y)) {
            continue;
        }
        if (between.entry <= between.exit)
            if (const auto span = span_between_cylinders(between, squared_radii, passage))
                hits.push_back({i, *span});
    }
    // Of rings entered at the same distance, the one with the higher segment number comes first.
    std::ranges::sort(hits, {}, [](const BCyl_Hit& hit) { return std::pair(hit.span.entry, -hit.segment); });
    return hits;
}

double share_of_turn(const Vector& point)
{
    return level_dot(point, point) > AXIS_TOLERANCE ? turn_share(point.x, point.z) : 0;
}

Ring_Search::Ring_Search(const Object& shape, const Transform& transform, const BCyl& rings, const Ray& ray,
                         Istack& stack)
    : object(shape), bcyl(rings), world(ray), hits(stack), local(to_unit_object_space(ray, transform))
{
    const Vector center{0, (bcyl.heights.low + bcyl.heights.high) / 2, 0};
    // Moves the start to the point of the line nearest the centre. A ray from z = −100 along +z,
    // with the centre at the origin, gets origin −100 and a local start at z = 0.
    origin = dot(local.Initial - center, local.Direction);
    local.Initial = local.at(-origin);
    // Intersect_BCyl compares with exactly 0 to choose its level branch.
    if (std::abs(local.Direction.y) <= LEVEL_TOLERANCE)
        local.Direction.y = 0;
}

bool Ring_Search::comes_near() const
{
    const Vector &P = local.Initial, &D = local.Direction;
    const double y = local.at(origin).y;
    const bool leaves = (D.y >= 0 && y > bcyl.heights.high) || (D.y <= 0 && y < bcyl.heights.low);
    // The left side is the line's squared distance from the axis times level_dot(D, D). Without a
    // division a vertical ray compares 0 with the right side's 0 and passes.
    return !leaves && sqr(P.x * D.z - P.z * D.x) <= sqr(bcyl.radii.high) * level_dot(D, D);
}

void Ring_Search::offer(double distance, Hit_Notes notes)
{
    const double depth = (distance - origin) / local.stretch;
    // A clipped hit must not lower nearest, or for_each_ring would stop before a farther hit that
    // counts.
    if (DEPTH_WINDOW.contains(depth) && push_unless_clipped(hits, object, world, depth, notes))
        nearest = std::min(nearest, distance);
}

} // namespace halcyra
