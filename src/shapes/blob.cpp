// Along a ray each element acts over one span. Between two ends of spans the same elements act, so that the field less
// the threshold is a single quartic there, whose roots are the hits.
#include "shapes/blob.h"

#include "core/polynomial_roots.h"
#include "geometry/shape.h"
#include "shapes/shape_scratch.h"

namespace halcyra {
namespace {

Test_Counters blob_counters{"Blob", 300};
Test_Counters blob_component_counters{"Blob Component", 301};
Test_Counters blob_bound_counters{"Blob Bound", 302};

constexpr Open_Range DEPTH_WINDOW{0.01, MAX_DISTANCE};
constexpr double INSIDE_TOLERANCE = 1e-6;
constexpr double ZERO_ROOT_TOLERANCE = 1e-11;

template <class Reaches, class Action>
void visit_elements(const Blob_Data& data, const Reaches& reaches, const Action& action)
{
    if (data.Tree.empty())
        std::ranges::for_each(data.Elements, action);
    else
        visit_sphere_tree(data.Tree, data.Tree.back(), reaches, [&](std::uint32_t i) { action(data.Elements[i]); });
}

/// Calls `action(element, point in the blob's space)` for the elements that may reach a point of the world.
template <class Action>
void Visit_Blob_Elements_At(const Blob& blob, const Vector& world_point, const Action& action)
{
    const Vector point = to_object_space(world_point, blob.Trans);
    visit_elements(
        *blob.Data, [&](const Sphere_Tree_Node& node) { return length_squared(point - node.Centre) <= node.Radius2; },
        [&](const Blob_Element& element) { action(element, point); });
}

/// The elements along a line, and the ends of their spans in the order of depth.
Shape_Scratch::Blob_Spans& Collect_Blob_Intervals(const Blob_Data& data, const Line& line)
{
    Shape_Scratch::Blob_Spans& work = shape_scratch.blob_spans_for_new_ray();
    const auto meets = [&](const Sphere_Tree_Node& node) {
        const Vector to_centre = node.Centre - line.Initial;
        count(blob_bound_counters.tests);
        const double nearest = std::max(dot(to_centre, line.Direction), 0.0); // what lies behind the start is not met
        return counted(blob_bound_counters.hits, length_squared(to_centre) - sqr(nearest) <= node.Radius2);
    };
    visit_elements(data, meets, [&](const Blob_Element& element) {
        count(blob_component_counters.tests);
        const auto span = Element_Span(element, line, DEPTH_WINDOW.low);
        if (!counted(blob_component_counters.hits, span.has_value()))
            return;
        const auto index = static_cast<std::uint32_t>(work.met.size());
        work.met.push_back({&element, {}});
        work.Intervals.push_back({span->entry, index, true});
        work.Intervals.push_back({span->exit, index, false});
    });
    std::ranges::sort(work.Intervals, {}, &Blob_Span_Event::Depth);
    return work;
}

/// A polynomial stays between its Bernstein coefficients over a range, so it has no root there when they share a sign.
bool may_have_root(const Quartic& c, const Closed_Range& range)
{
    const auto value = [&](double t) { return (((c[0] * t + c[1]) * t + c[2]) * t + c[3]) * t + c[4]; };
    const auto slope = [&](double t) { return ((4 * c[0] * t + 3 * c[1]) * t + 2 * c[2]) * t + c[3]; };
    const double a = range.low, b = range.high, h = b - a;
    const double bend = (12 * c[0] * a + 6 * c[1]) * a + 2 * c[2];
    const auto [least, most] =
        std::minmax({value(a), value(a) + h * slope(a) / 4, value(a) + h * slope(a) / 2 + h * h * bend / 12,
                     value(b) - h * slope(b) / 4, value(b)});
    return least < 0 && most > 0;
}

/// The solver's tolerances are absolute, and elements may be of any size. So depth is measured in the unit that makes
/// the leading coefficient 1, unless that term has no weight within the range, as where a dent cancels it. The next
/// may then be too weak for the closed form.
Roots solve_field(Quartic c, const Closed_Range& range, bool sturm)
{
    const double leading = std::abs(c[0]);
    const bool vanishes = leading * sqr(sqr(range.high)) < EPSILON;
    const double unit = vanishes ? range.high : 1 / std::sqrt(std::sqrt(leading));
    double power = 1;
    for (int i = 3; i >= 0; --i)
        c[i] *= power *= unit;

    Roots in_range;
    for (const double root : Find_Polynomial_Roots(c, sturm || vanishes, ZERO_ROOT_TOLERANCE))
        if (range.contains(root * unit))
            in_range.add(root * unit);
    return in_range;
}

/// The field less the threshold along a line, as its elements come and go. Depths are measured from where the line last
/// came out of empty space, which keeps the coefficients small.
class Running_Field {
public:
    Running_Field(const Line& along, double level) : line(along), threshold(level) {}

    /// Passes the end of the span of `met`, one of the met elements.
    void pass(const Blob_Span_Event& event, Met_Element& met)
    {
        if (active == 0) {
            start = event.Depth;
            polynomial = {0, 0, 0, 0, -threshold};
        }
        auto& [element, own] = met;
        if (event.is_entry)
            own = element_quartic(*element, {line.at(start), line.Direction});
        const int sign = event.is_entry ? 1 : -1;
        active += sign;
        for (std::size_t i = 0; i < own.size(); ++i)
            polynomial[i] += sign * own[i];
    }

    Roots roots_between(double from, double to, bool sturm) const
    {
        const Closed_Range range{from - start, to - start};
        if (active == 0 || to - from < EPSILON || !may_have_root(polynomial, range))
            return {};
        Roots roots = solve_field(polynomial, range, sturm);
        for (double& root : roots)
            root += start;
        return roots;
    }

private:
    Line line;
    double threshold;
    double start = 0;
    Quartic polynomial{};
    int active = 0;
};

bool All_Blob_Intersections(const Blob& blob, const Ray& ray, Istack& hits)
{
    count(blob_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, blob.Trans);
    Shape_Scratch::Blob_Spans& work = Collect_Blob_Intervals(*blob.Data, local);
    const std::span<const Blob_Span_Event> events = work.Intervals;

    Running_Field field(local, blob.Data->Threshold);
    bool found = false;
    for (std::size_t i = 0; i + 1 < events.size() && (!found || blob.Type.has(CHILD_OBJECT)); ++i) {
        field.pass(events[i], work.met[events[i].met]);
        for (const double root :
             field.roots_between(events[i].Depth, events[i + 1].Depth, blob.Flags.has(STURM_FLAG))) {
            const double depth = root / local.stretch;
            found |= DEPTH_WINDOW.contains(depth) && push_unless_clipped(hits, blob, ray, depth);
        }
    }
    return counted(blob_counters.hits, found);
}

bool Inside_Blob(const Blob& blob, const Vector& point)
{
    double density = 0;
    Visit_Blob_Elements_At(blob, point,
                           [&](const auto& element, const Vector& p) { density += Element_Density(element, p); });
    return unless_inverted(blob, density > blob.Data->Threshold - INSIDE_TOLERANCE);
}

Vector Blob_Normal(const Blob& blob, const Intersection& hit)
{
    Vector sum;
    Visit_Blob_Elements_At(blob, hit.IPoint,
                           [&](const auto& element, const Vector& p) { sum += Element_Gradient(element, p); });
    return world_normal(unit_normal_along(sum), blob.Trans);
}

/// Each texture weighs as much as its elements add to the field or take from it.
void Collect_Blob_Textures(const Blob& blob, const Intersection& hit, Weighted_Textures& textures)
{
    const std::size_t first = textures.size();
    double total = 0;
    Visit_Blob_Elements_At(blob, hit.IPoint, [&](const Blob_Element& element, const Vector& point) {
        const double weight = std::abs(Element_Density(element, point));
        const Texture* const texture = blob.texture_of_part(element.Texture_Index);
        if (!(weight > 0) || !texture)
            return;
        total += weight;
        const auto own = std::span(textures).subspan(first);
        if (const auto known = std::ranges::find(own, texture, &Weighted_Texture::texture); known != own.end())
            known->weight += weight;
        else
            textures.push_back({texture, weight});
    });
    for (Weighted_Texture& entry : std::span(textures).subspan(first))
        entry.weight /= total;
}

void Transform_Blob(Blob& blob, const Transform& transform)
{
    blob.BBox = Transform_BBox(blob.BBox, transform);
    Combine_Transforms(blob.Trans, transform);
    blob.transform_part_textures(transform);
}

constexpr Shape_Methods<Blob> BLOB_METHODS{
    .All_Intersections = All_Blob_Intersections,
    .Inside = Inside_Blob,
    .Normal = Blob_Normal,
    .Transform = Transform_Blob,
    .Collect_Textures = Collect_Blob_Textures,
    .Counters = &blob_counters,
};

} // namespace

constinit const Method_Table Blob_Methods = method_table<BLOB_METHODS>();

} // namespace halcyra
