// There is no closed form for these roots. The planes of symmetry cut a ray into intervals in which the shape's
// function is well behaved, and each interval is searched on its own.
#include "geometry/superellipsoid.h"

#include "core/messages.h"
#include "geometry/clearance.h"
#include "geometry/shape.h"

#include <algorithm>

namespace halcyra {
namespace {

Test_Counters superellipsoid_counters{"Superellipsoid", 1800};

constexpr double ZERO_TOLERANCE = 1e-10;
constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr Open_Range DEPTH_WINDOW{1e-4, MAX_DISTANCE};
constexpr double BBOX_HALF_SIDE = 1.0001;
constexpr int MAX_STEPS = 20;
constexpr double FIRST_STEP = 1e-4; ///< as a share of the interval
constexpr double DOUBT = 1e-11;     ///< how near to a root the sign of the function must be worked out
constexpr double HIGHEST_MULTIPLIED_POWER = 6;

/// The normals of the planes of symmetry.
constexpr Vector Superellipsoid_Planes[] = {{1, 1, 0},  {1, -1, 0}, {1, 0, 1}, {1, 0, -1}, {0, 1, 1},
                                            {0, 1, -1}, {1, 0, 0},  {0, 1, 0}, {0, 0, 1}};

double superellipsoid_power(double base, double exponent)
{
    const int whole = to_integer(exponent);
    if (whole != exponent || !Closed_Range{0, HIGHEST_MULTIPLIED_POWER}.contains(exponent))
        return std::pow(base, exponent);
    double product = 1;
    for (int i = 0; i < whole; ++i)
        product *= base;
    return product;
}

/// |x|^p0 + |y|^p0
double section_sum(const Superellipsoid& shape, const Vector& point)
{
    return superellipsoid_power(std::abs(point.x), shape.Power.x)
        + superellipsoid_power(std::abs(point.y), shape.Power.x);
}

/// Negative inside, zero on the surface.
double evaluate_superellipsoid(const Superellipsoid& shape, const Vector& point)
{
    return superellipsoid_power(section_sum(shape, point), shape.Power.y)
        + superellipsoid_power(std::abs(point.z), shape.Power.z) - 1;
}

struct Sample {
    double distance, value;

    bool on_surface() const { return std::abs(value) < ZERO_TOLERANCE; }
    bool opposes(const Sample& other) const { return value * other.value < 0; }
};

/// From the second of two samples to where the line through both crosses zero.
double secant_stride(const Sample& older, const Sample& newer)
{
    return (newer.distance - older.distance) * newer.value / (older.value - newer.value);
}

/// The shape's function along a line in its own space.
struct Profile {
    const Superellipsoid& shape;
    const Line& line;

    Sample at(double distance) const { return {distance, evaluate_superellipsoid(shape, line.at(distance))}; }
};

std::optional<Depth_Span> intersect_unit_cube(const Line& line)
{
    Depth_Span span{DEPTH_WINDOW.low, BOUND_HUGE};
    for (const Axis axis : AXES) {
        const double start = line.Initial[axis], speed = line.Direction[axis];
        if (std::abs(speed) > PARALLEL_TOLERANCE) {
            const double ahead = std::copysign(1.0, speed);
            span = {std::max(span.entry, (-ahead - start) / speed), std::min(span.exit, (ahead - start) / speed)};
        } else if (!Closed_Range{-1, 1}.contains(start)) {
            return std::nullopt;
        }
    }
    return span.entry <= span.exit ? std::optional(span) : std::nullopt;
}

/// The ends of a span and the crossings of the planes of symmetry between them, in ascending order.
class Cuts {
public:
    Cuts(const Line& line, const Depth_Span& span)
    {
        insert(span.entry);
        insert(span.exit);
        for (const Vector& normal : Superellipsoid_Planes) {
            const double speed = dot(normal, line.Direction);
            const double distance = -dot(normal, line.Initial) / speed;
            if (std::abs(speed) >= PARALLEL_TOLERANCE && Open_Range{span.entry, span.exit}.contains(distance))
                insert(distance);
        }
    }

    std::span<const double> distances() const { return std::span(sorted).first(size); }

private:
    void insert(double distance)
    {
        std::size_t place = size++;
        for (; place > 0 && sorted[place - 1] > distance; --place)
            sorted[place] = sorted[place - 1];
        sorted[place] = distance;
    }

    std::array<double, std::size(Superellipsoid_Planes) + 2> sorted;
    std::size_t size = 0;
};

/// A short range outside which the function is known to have the sign of the nearer of two opposed samples.
///
/// A line enters a convex shape once and leaves it once, so any way of finding the root will do. The secant method is
/// quick on the p2-th root of the function's sum, which grows in proportion to the distance from the centre.
Closed_Range range_in_doubt(const Profile& profile, const Sample& a, const Sample& b)
{
    const Vector& power = profile.shape.Power;
    if (power.x < 1 || power.z < 1)
        return {a.distance, b.distance};

    const auto straightened = [&](const Sample& sample) {
        return Sample{sample.distance, std::pow(sample.value + 1, 1 / power.z) - 1};
    };
    Sample older = straightened(a), newer = straightened(b);
    for (int step = 0; step < MAX_STEPS; ++step) {
        const double stride = secant_stride(older, newer), root = newer.distance + stride;
        if (!(std::abs(stride) > DOUBT)) {
            const Sample before = profile.at(root - DOUBT), past = profile.at(root + DOUBT);
            if (before.opposes(b) && past.opposes(a))
                return {before.distance, past.distance};
            break;
        }
        older = std::exchange(newer, straightened(profile.at(root)));
    }
    return {a.distance, b.distance};
}

/// The root between two samples of opposite sign. Each step cuts the bracket in the middle, and at the share at which
/// the chord between the two given samples crosses zero.
double solve_sq_hit1(const Profile& profile, const Sample& a, const Sample& b)
{
    if (a.on_surface())
        return a.distance;
    if (b.on_surface())
        return b.distance;

    // Only the signs matter, and most of them are known without working out any powers.
    const Closed_Range doubt = range_in_doubt(profile, a, b);
    const auto sign_at = [&](double distance) {
        return distance < doubt.low ? Sample{distance, a.value}
            : distance > doubt.high ? Sample{distance, b.value}
                                    : profile.at(distance);
    };

    const double share = std::abs(a.value) / std::abs(b.value - a.value);
    double low = a.distance, high = b.distance;
    for (int step = 0; step < MAX_STEPS; ++step) {
        const Sample chord = sign_at(low + share * (high - low));
        const Sample middle = sign_at((low + high) / 2);
        if (std::isnan(chord.value))
            Fatal_Error("internal failure in function solve_sq_hit1: %d, %g, %g, %g", step, a.value, b.value,
                        chord.value);

        const bool chord_is_past = a.value * chord.value <= 0, middle_is_past = a.value * middle.value <= 0;
        if (chord_is_past && middle_is_past) {
            high = share < 0.5 ? chord.distance : middle.distance;
        } else if (!chord_is_past && !middle_is_past) {
            low = share < 0.5 ? middle.distance : chord.distance;
        } else {
            low = chord_is_past ? middle.distance : chord.distance;
            high = chord_is_past ? chord.distance : middle.distance;
        }
    }
    return std::abs(a.value) < std::abs(b.value) ? low : high;
}

/// A secant search for the first root in an interval whose ends have one sign. It gives up as soon as the function
/// stops approaching zero.
std::optional<double> find_superellipsoid_root(const Profile& profile, const Sample& start, double end)
{
    const double span = end - start.distance;
    Sample previous = start;
    double distance = start.distance + FIRST_STEP * span;
    for (int step = 0; step < MAX_STEPS && previous.distance < end; ++step) {
        const Sample trial = profile.at(distance);
        if (trial.opposes(previous))
            return solve_sq_hit1(profile, {start.distance, previous.value}, trial);
        if (trial.on_surface())
            return distance;

        const double stride = secant_stride(previous, trial);
        if (!(std::abs(trial.value) < std::abs(previous.value)) || std::abs(stride) > span)
            break;
        previous = trial;
        distance += stride;
    }
    return std::nullopt;
}

/// Offers the roots after `start` and up to `end` to `take`, until that returns true.
template <class Take>
bool search_interval(const Profile& profile, const Sample& start, const Sample& end, const Take& take)
{
    if (end.on_surface())
        return take(end.distance);
    if (end.opposes(start))
        return take(solve_sq_hit1(profile, start, end));

    const auto root = find_superellipsoid_root(profile, start, end.distance);
    if (!root)
        return false;
    if (take(*root))
        return true;

    // The line has dipped through the surface, so it comes back before the interval ends.
    const Sample beyond = profile.at(*root + FIRST_STEP * (end.distance - start.distance));
    return beyond.distance < end.distance && beyond.opposes(end) && take(solve_sq_hit1(profile, beyond, end));
}

bool All_Superellipsoid_Intersections(const Superellipsoid& shape, const Ray& ray, Istack& hits)
{
    if (shape.Flags.has(DEGENERATE_FLAG))
        return false;
    count(superellipsoid_counters.tests);
    if (passes_clear_of_origin(to_object_space(ray, shape.Trans), length_squared(uniform_vector(1))))
        return false;
    const Unit_Line local = to_unit_object_space(ray, shape.Trans);
    const auto span = intersect_unit_cube(local);
    if (!span)
        return false;

    bool found = false;
    const auto take = [&](double distance) {
        const double depth = distance / local.stretch;
        found |= DEPTH_WINDOW.contains(depth) && push_unless_clipped(hits, shape, ray, depth);
        return found && !shape.Type.has(CHILD_OBJECT);
    };

    const Profile profile{shape, local};
    const Cuts cuts(local, *span);
    Sample previous = profile.at(span->entry);
    bool done = previous.on_surface() && take(previous.distance);
    for (std::size_t i = 1; i < cuts.distances().size() && !done; ++i) {
        const Sample next = profile.at(cuts.distances()[i]);
        done = search_interval(profile, std::exchange(previous, next), next, take);
    }
    return counted(superellipsoid_counters.hits, found);
}

bool Inside_Superellipsoid(const Superellipsoid& shape, const Vector& point)
{
    const Vector local = inverse_transform_point(point, shape.Trans);
    return unless_inverted(shape,
                           !shape.Flags.has(DEGENERATE_FLAG) && evaluate_superellipsoid(shape, local) < ZERO_TOLERANCE);
}

/// The gradient, without the factor p0·p1 = p2 that its components share.
Vector Superellipsoid_Normal(const Superellipsoid& shape, const Intersection& hit)
{
    const auto slope = [](double base, double exponent) {
        return base == 0 ? 0 : std::copysign(superellipsoid_power(std::abs(base), exponent - 1), base);
    };
    const Vector local = inverse_transform_point(hit.IPoint, shape.Trans);
    const double section_slope = slope(section_sum(shape, local), shape.Power.y);
    return world_normal({slope(local.x, shape.Power.x) * section_slope, slope(local.y, shape.Power.x) * section_slope,
                         slope(local.z, shape.Power.z)},
                        shape.Trans);
}

void Compute_Superellipsoid_BBox(Superellipsoid& shape)
{
    const Vector corner = uniform_vector(BBOX_HALF_SIDE);
    shape.BBox = Transform_BBox(make_bbox({-corner, corner}), shape.Trans);
}

constexpr Shape_Methods<Superellipsoid> SUPERELLIPSOID_METHODS{
    .All_Intersections = All_Superellipsoid_Intersections,
    .Inside = Inside_Superellipsoid,
    .Normal = Superellipsoid_Normal,
    .Transform = compose_transform<Compute_Superellipsoid_BBox>,
    .Counters = &superellipsoid_counters,
};

} // namespace

constinit const Method_Table Superellipsoid_Methods = method_table<SUPERELLIPSOID_METHODS>();

Owned<Superellipsoid> Create_Superellipsoid(double east_west, double north_south)
{
    auto shape = tracked_new<Superellipsoid>("superellipsoid");
    shape->Power = {2 / east_west, east_west / north_south, 2 / north_south};
    shape->Flags.set(DEGENERATE_FLAG, !is_finite(shape->Power));
    Compute_Superellipsoid_BBox(*shape);
    return shape;
}

} // namespace halcyra
