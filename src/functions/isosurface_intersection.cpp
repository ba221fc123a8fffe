// Where a ray meets an isosurface: at the container's walls, and at the function's roots between them. Roots are found
// by halving the ray, leaving out each piece in which the gradient bound, or interval arithmetic, rules one out.
#include "functions/evaluation.h"
#include "functions/isosurface.h"
#include "geometry/box.h"
#include "geometry/shape.h"
#include "geometry/sphere.h"

namespace halcyra {

Test_Counters isosurface_counters{"Isosurface", 2301};

namespace {

Test_Counters isosurface_bound_counters{"Isosurface Bound", 2300};
Test_Counters isosurface_cache_counters{"Isosurface Cache", 2302};

// In units of the accuracy
constexpr double ON_SURFACE_DISTANCE = 4; ///< a ray that starts this near the surface starts on it
constexpr double STEP_OFF = 5;            ///< how far beyond a point of the surface a search goes on

/// The memories of the frame's isosurfaces, by the serials of their watches counted from the first of the frame. One
/// made before the frame began, as only a test keeps, learns nothing from ray to ray.
struct Root_Search_Memories {
    std::size_t first_serial = 0;
    Tracked_Vector<std::optional<Root_Search_Memory>, "isosurface caches"> by_serial;
    Root_Search_Memory unkept{};
} memories;

/// The memory of an isosurface that has yet to meet a ray in this frame.
Root_Search_Memory& first_memory_of(const Isosurface& surface)
{
    const Root_Search_Memory fresh{surface.Func.max_gradient, 0, std::nullopt};
    const std::size_t serial = surface.gradients.serial();
    if (serial < memories.first_serial) {
        memories.unkept = fresh;
        return memories.unkept;
    }
    const std::size_t index = serial - memories.first_serial;
    if (index >= memories.by_serial.size())
        memories.by_serial.resize(index + 1);
    return memories.by_serial[index].emplace(fresh);
}

Root_Search_Memory& memory_of(const Isosurface& surface)
{
    // An isosurface older than the frame wraps round to an index past the end.
    const std::size_t index = surface.gradients.serial() - memories.first_serial;
    if (index < memories.by_serial.size() && memories.by_serial[index])
        return *memories.by_serial[index];
    return first_memory_of(surface);
}

/// The part of a ray that lies in the container, with the walls at its ends.
struct Passage : Depth_Span {
    Container_Wall entry_wall, exit_wall;
};

std::optional<Passage> pass_container(const Isosurface& surface, const Line& local)
{
    if (!is_finite(local.at(1)))
        return std::nullopt;
    if (surface.Container_Type == Container_Kind::Box) {
        const auto span = intersect_box(local, surface.box());
        if (!span)
            return std::nullopt;
        return Passage{{span->entry, span->exit}, {span->entry_side}, {span->exit_side}};
    }
    const double stretch = length(local.Direction);
    const auto span = sphere_span({local.Initial, local.Direction / stretch}, surface.centre(), sqr(surface.radius()));
    if (!span)
        return std::nullopt;
    const Depth_Span depths{std::max(span->entry / stretch, 0.0), std::min(span->exit / stretch, BOUND_HUGE)};
    return Passage{depths, {.sphere = true}, {.sphere = true}};
}

/// One ray's way through an isosurface.
class Ray_Search {
public:
    Ray_Search(const Isosurface& target, const Ray& world_ray, const Line& local_line, Istack& stack)
        : surface(target), function(target.Func), memory(memory_of(target)), accuracy(target.accuracy), ray(world_ray),
          local(local_line), Dir_Length(length(local_line.Direction)), hits(stack)
    {
    }

    bool run(const Passage& passage);

private:
    /// A depth along the ray, and the function's value there times the parity.
    struct Sample {
        double depth, value;
    };

    /// A piece of the ray, by its ends in object space and their depths.
    struct Segment {
        Vector start, end;
        Depth_Span depths;
        double length;
    };

    double value_at(double depth) const { return Isosurface_Function_Value(function, local.at(depth)); }
    Sample sample_at(double depth) const { return {depth, value_at(depth) * Parity}; }
    double near_zero() const { return ON_SURFACE_DISTANCE * memory.max_gradient * accuracy; }

    /// A shadow needs no exact root, unless a CSG parent or the clip list will judge the hit by its place.
    bool any_inner_point_serves() const
    {
        return ray.Shadow_Shortcuts && !surface.Type.has(CHILD_OBJECT) && surface.Clip.empty();
    }

    bool report(double depth, Container_Wall wall = {});
    double step_off_surface();
    double meet_entry_wall(const Passage& passage);
    std::optional<Depth_Span> searched_span(double start, double end) const;

    void search_roots(Depth_Span span);
    bool cache_rules_out(const Depth_Span& span) const;
    std::optional<double> Isosurface_Find_Root(const Depth_Span& span);
    bool watch_slope(const Sample& near, const Sample& far, double length);
    std::optional<double> Isosurface_Subdivide(const Sample& near, const Sample& far, double fall, double length);

    void search_intervals(const Depth_Span& span);
    bool may_hold_root(const Segment& segment) const;
    void search_segment(const Segment& segment);

    const Isosurface& surface;
    const Function& function;
    Root_Search_Memory& memory;
    const double accuracy;
    const Ray& ray;
    const Line local;
    const double Dir_Length;
    Istack& hits;

    bool found = false;
    int traced = 0;    ///< the hits that count towards max_trace, clipped ones too
    double Parity = 1; ///< -1 while the ray is inside, so that the next root is always a fall below 0
    double Min_Value = 0;
    double crossing_end = WHOLE_LINE.low; ///< of the interval search's last root
};

bool Ray_Search::run(const Passage& passage)
{
    const bool closed = surface.Flags.has(CLOSED_FLAG);
    const double start = closed ? meet_entry_wall(passage) : passage.entry;
    const auto span = searched_span(start, passage.exit);
    if (!span)
        return found;

    // This comes after the test above, or a ray that leaves from the wall would be stopped by that very wall.
    const bool starts_within = passage.entry <= accuracy;
    if (closed && starts_within && value_at(passage.exit) < 0)
        report(passage.exit, passage.exit_wall);

    count(isosurface_counters.tests);
    if (surface.method == Search_Method::Roots)
        search_roots(*span);
    else
        search_intervals(*span);
    return counted(isosurface_counters.hits, found);
}

bool Ray_Search::report(double depth, Container_Wall wall)
{
    const bool kept = push_unless_clipped(hits, surface, ray, depth, wall);
    found |= kept;
    return kept;
}

/// The depth from which a ray that starts on the surface is searched. Notes the side that it has gone to.
double Ray_Search::step_off_surface()
{
    const double start = STEP_OFF * accuracy;
    if (value_at(start) < 0)
        Parity = -1;
    return start;
}

/// Reports the wall where the ray enters the solid through it, and gives the depth from which to search.
double Ray_Search::meet_entry_wall(const Passage& passage)
{
    const double value = value_at(passage.entry);
    if (passage.entry <= accuracy)
        return value < near_zero() ? step_off_surface() : passage.entry;
    if (value < 0 && report(passage.entry, passage.entry_wall)) {
        traced = 1;
        Parity = -1;
    }
    return passage.entry;
}

/// Nothing when too little of the ray is left for the surface's method.
std::optional<Depth_Span> Ray_Search::searched_span(double start, double end) const
{
    if (surface.method == Search_Method::Roots)
        return end - start >= accuracy ? std::optional(Depth_Span{start, end}) : std::nullopt;

    if (start == end)
        start = 0;
    if (start < accuracy)
        start += STEP_OFF * accuracy;
    if (surface.container_holds(local.Initial))
        start += ON_SURFACE_DISTANCE * accuracy;
    return start <= end ? std::optional(Depth_Span{start, end}) : std::nullopt;
}

// The root search

void Ray_Search::search_roots(Depth_Span span)
{
    if (span.entry < accuracy && Parity > 0 && std::abs(value_at(span.entry)) < near_zero())
        span.entry = step_off_surface();

    for (; traced < surface.max_trace; ++traced) {
        const auto root = Isosurface_Find_Root(span);
        if (!root)
            return;
        report(*root);
        span.entry = *root + STEP_OFF * accuracy;
        if (span.exit - span.entry < accuracy)
            return;
        Parity = -Parity;
    }
}

/// True when the span lies so close to the last empty one that the function cannot have fallen to 0 between them.
bool Ray_Search::cache_rules_out(const Depth_Span& span) const
{
    const auto& empty = memory.cache;
    if (!empty)
        return false;
    count(isosurface_cache_counters.tests);
    const double shift = std::sqrt(std::max(length_squared(local.at(span.entry) - empty->start),
                                            length_squared(local.at(span.exit) - empty->end)));
    return counted(isosurface_cache_counters.hits, empty->Min_Value - memory.max_gradient * shift > 0);
}

std::optional<double> Ray_Search::Isosurface_Find_Root(const Depth_Span& span)
{
    if (cache_rules_out(span))
        return std::nullopt;
    memory.cache.reset();

    const Sample near = sample_at(span.entry);
    if (!surface.Flags.has(CLOSED_FLAG) && near.value < 0)
        Parity = -Parity;
    const Sample far = sample_at(span.exit);
    Min_Value = std::min(near.value, far.value);

    if (surface.Gradient_Unset && memory.max_gradient > surface.eval.minimum)
        memory.max_gradient *= surface.eval.decay;

    const double length = span.exit - span.entry;
    const auto root = Isosurface_Subdivide(near, far, memory.max_gradient * Dir_Length * length, length);
    if (!root && !ray.Shadow_Shortcuts)
        memory.cache = {local.at(span.entry), local.at(span.exit), Min_Value};
    return root;
}

/// Notes the slope between two samples. True when that has raised max_gradient.
bool Ray_Search::watch_slope(const Sample& near, const Sample& far, double length)
{
    const double slope = std::abs((far.value - near.value) / (length * Dir_Length));
    if (slope > memory.found_gradient) {
        memory.found_gradient = slope;
        surface.gradients.record(function, slope);
    }
    const double growth = surface.eval.growth;
    const bool too_steep = surface.Gradient_Unset && slope * growth > memory.max_gradient;
    if (too_steep)
        memory.max_gradient = slope * growth * growth;
    return too_steep;
}

/// The far end of the first short piece that ends below 0. Over the whole `length` the value changes by at most `fall`.
std::optional<double> Ray_Search::Isosurface_Subdivide(const Sample& near, const Sample& far, double fall,
                                                       double length)
{
    if (surface.Eval_On && watch_slope(near, far, length))
        fall = memory.max_gradient * Dir_Length * length;

    const double half_way = near.depth + length / 2;
    if (length < accuracy || half_way == near.depth)
        return far.value < 0 ? std::optional(far.depth) : std::nullopt;
    // Falling from both ends as steeply as it may, the value gets down to (near + far - fall) / 2.
    if (near.value + far.value - fall >= 0)
        return std::nullopt;

    const Sample middle = sample_at(half_way);
    if (middle.value < 0 && any_inner_point_serves())
        return middle.depth;
    Min_Value = std::min(Min_Value, middle.value);
    if (const auto root = Isosurface_Subdivide(near, middle, fall / 2, length / 2))
        return root;
    return Isosurface_Subdivide(middle, far, fall / 2, length / 2);
}

// The interval search

void Ray_Search::search_intervals(const Depth_Span& span)
{
    traced = 0; // here the entry wall does not count
    const Vector start = local.at(span.entry), end = local.at(span.exit);
    search_segment({start, end, span, length(end - start)});
}

bool Ray_Search::may_hold_root(const Segment& segment) const
{
    const Vector &a = segment.start, &b = segment.end;
    const Interval values =
        Evaluate_Function_Interval(function, {between(a.x, b.x), between(a.y, b.y), between(a.z, b.z)}, segment.length);
    return !(values.low * values.high > 0);
}

/// Reports the near end of each short piece that may hold a root, nearest first.
void Ray_Search::search_segment(const Segment& segment)
{
    if (traced >= surface.max_trace || !may_hold_root(segment))
        return;

    const auto [near, far] = segment.depths;
    const double half_way = (near + far) / 2;
    if (segment.length > accuracy && Open_Range{near, far}.contains(half_way)) {
        const Vector middle = (segment.start + segment.end) / 2;
        search_segment({segment.start, middle, {near, half_way}, segment.length / 2});
        search_segment({middle, segment.end, {half_way, far}, segment.length / 2});
        return;
    }

    // Bounds are wider than the truth, so one root shows in a whole run of neighbouring pieces.
    if ((near - crossing_end) * Dir_Length > STEP_OFF * accuracy) {
        report(near);
        ++traced;
    }
    crossing_end = far;
}

} // namespace

void Reset_Root_Search_Memories()
{
    memories.by_serial.clear();
}

void Release_Root_Search_Memories()
{
    memories.by_serial = decltype(memories.by_serial){};
    memories.first_serial = Gradient_Watch::next_serial();
}

bool All_Isosurface_Intersections(const Isosurface& surface, const Ray& ray, Istack& hits)
{
    count(isosurface_bound_counters.tests);
    const Line local = to_object_space(ray, surface.Trans);
    const auto passage = pass_container(surface, local);
    return counted(isosurface_bound_counters.hits, passage.has_value())
        && Ray_Search(surface, ray, local, hits).run(*passage);
}

} // namespace halcyra
