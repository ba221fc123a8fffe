/*
 * Combines the surfaces of child objects into unions, merges and intersections. Rays go to the
 * children, and a hit is kept or dropped by asking the siblings and the clip about its point. The
 * kind of a shape is nothing but its method table, so inversion swaps the table, and other code
 * compares its address to learn the kind. Movements and inversions are passed on to the children,
 * which hold the actual geometry. The box is computed from the children once and afterwards moved
 * along with them.
 */
#include "geometry/csg.h"

#include "core/messages.h"
#include "geometry/plane.h"
#include "geometry/polygon.h"
#include "geometry/quadric.h"
#include "geometry/shape.h"

#include <algorithm>
#include <ranges>

namespace halcyra {
namespace {

Test_Counters csg_intersection_counters{"CSG Intersection", 600};
Test_Counters csg_merge_counters{"CSG Merge", 601};
Test_Counters csg_union_counters{"CSG Union", 602};

// The child's bound is tested first, so a ray that misses it never reaches the child's own,
// possibly costly, test.
bool push_child_hits(const Object& child, const Ray& ray, Istack& hits)
{
    return (child.Bound.empty() || Ray_In_Bound(ray, child.Bound))
        && child.Methods->All_Intersections(child, ray, hits);
}

/// Reports those hits of the children for which `is_surface(point, child)` holds.
template <class Is_Surface>
bool push_chosen_hits(const CSG& csg, const Ray& ray, Istack& hits, const Is_Surface& is_surface)
{
    // The hits of a child are gathered apart from the caller's, since they can be judged only
    // after the child has reported them. A nested CSG opens another list for its own children.
    const auto candidates = open_istack();
    bool found = false;
    for (const auto& child : csg.Children) {
        // Skips the clearing below, so a child that returns false must have left nothing in the
        // list.
        if (!push_child_hits(*child, ray, *candidates))
            continue;
        for (const Intersection& hit : std::views::reverse(candidates->Entries))
            if (is_surface(hit.IPoint, *child)) {
                // Copies the hit on with its leaf object and notes unchanged, which
                // normal_of_leaf() depends on.
                push_istack(hits, hit);
                found = true;
            }
        candidates->Entries.clear();
    }
    return found;
}

/// Whether a point on a child is inside all its siblings or, with `inside` false, outside all of them.
bool all_siblings_say(bool inside, const CSG& csg, const Object& child, const Vector& point)
{
    // The child itself is left out by address, because its answer for a point on its own surface
    // would hang on rounding. An only child passes for either value of `inside`.
    return std::ranges::all_of(csg.Children, [&](const auto& sibling) {
        return sibling.get() == &child || Inside_Object(point, *sibling) == inside;
    });
}

bool All_CSG_Union_Intersections(const CSG& csg, const Ray& ray, Istack& hits)
{
    count(csg_union_counters.tests);
    bool found = false;
    // Without a clip nothing has to be filtered, so the children write straight into the caller's
    // list.
    if (csg.Clip.empty())
        for (const auto& child : csg.Children)
            found |= push_child_hits(*child, ray, hits);
    else
        found = push_chosen_hits(csg, ray, hits,
                                 [&](const Vector& point, const Object&) { return Point_In_Clip(point, csg.Clip); });
    return counted(csg_union_counters.hits, found);
}

bool All_CSG_Merge_Intersections(const CSG& csg, const Ray& ray, Istack& hits)
{
    count(csg_merge_counters.tests);
    const auto is_surface = [&](const Vector& point, const Object& child) {
        return Point_In_Clip(point, csg.Clip) && all_siblings_say(false, csg, child, point);
    };
    return counted(csg_merge_counters.hits, push_chosen_hits(csg, ray, hits, is_surface));
}

bool All_CSG_Intersection_Intersections(const CSG& csg, const Ray& ray, Istack& hits)
{
    count(csg_intersection_counters.tests);
    const auto is_surface = [&](const Vector& point, const Object& child) {
        return all_siblings_say(true, csg, child, point) && Point_In_Clip(point, csg.Clip);
    };
    return counted(csg_intersection_counters.hits, push_chosen_hits(csg, ray, hits, is_surface));
}

// Looks at no inversion flag, as the children are inverted themselves. Without children nothing is
// inside, whereas Inside_CSG_Intersection() then holds for every point.
bool Inside_CSG_Union(const CSG& csg, const Vector& point)
{
    return std::ranges::any_of(csg.Children, [&](const auto& child) { return Inside_Object(point, *child); });
}

bool Inside_CSG_Intersection(const CSG& csg, const Vector& point)
{
    return std::ranges::all_of(csg.Children, [&](const auto& child) { return Inside_Object(point, *child); });
}

Vector normal_of_leaf(const CSG&, const Intersection& hit)
{
    return hit.Object->Methods->Normal(*hit.Object, hit);
}

/// The box is moved as a box, and not rebuilt from the children.
template <auto Move_Object>
void move_children(CSG& csg, const Vector& amount, const Transform& transform)
{
    for (const auto& child : csg.Children)
        Move_Object(*child, amount, transform);
    csg.BBox = Transform_BBox(csg.BBox, transform);
}

void Transform_CSG(CSG& csg, const Transform& transform)
{
    for (const auto& child : csg.Children)
        Transform_Object(*child, transform);
    csg.BBox = Transform_BBox(csg.BBox, transform);
}

/// How an inversion turns out, from best to worst.
enum class Inversion {
    Exact,
    Partial,      ///< some points stay outside: those beyond a clip, or all for a shape without an inside
    Exceeds_BBox, ///< surfaces that an intersection had hidden there have come to light
};

/// De Morgan's rules: the outside of a union is the intersection of the outsides, and the other way round.
Inversion invert_with_children(CSG& csg)
{
    // std::max below keeps the worst outcome, which depends on the order of the enumerators.
    Inversion outcome = Inversion::Exact;
    for (const auto& child : csg.Children) {
        // Recurses directly instead of through Invert_Object(), which would not hand back the
        // outcome of the nested shape.
        if (is_csg(*child))
            outcome = std::max(outcome, invert_with_children(static_cast<CSG&>(*child)));
        else
            Invert_Object(*child);
        if (!child->Clip.empty() || child->Type.has(PATCH_OBJECT) || child->Methods == &Polygon_Methods)
            outcome = std::max(outcome, Inversion::Partial);
    }

    const bool intersects = csg.Methods == &CSG_Intersection_Methods;
    // Reads the flag before it is toggled below. An intersection that is already inverted is going
    // back to its earlier form, so this rule does not apply to it.
    if (intersects && !csg.Flags.has(INVERTED_FLAG) && outcome == Inversion::Partial)
        outcome = Inversion::Exceeds_BBox;
    // The outcome is also returned, so every enclosing CSG in the same inversion gets the huge box
    // too.
    if (outcome == Inversion::Exceeds_BBox)
        csg.BBox = HUGE_BBOX;
    // An intersection becomes a merge and not a union, since surfaces inside a sibling must stay
    // hidden. A union inverted twice thus ends as a merge.
    csg.Methods = intersects ? &CSG_Merge_Methods : &CSG_Intersection_Methods;
    toggle_inversion(csg);
    return outcome;
}

void Invert_CSG(CSG& csg)
{
    invert_with_children(csg);
}

// The three kinds share all but their ray test, inside test and counters, so a change of table
// leaves movement and inversion working as before.
template <auto All_Intersections, auto Inside, Test_Counters& COUNTERS>
constexpr Shape_Methods<CSG> CSG_METHODS{
    .All_Intersections = All_Intersections,
    .Inside = Inside,
    .Normal = normal_of_leaf,
    .Translate = move_children<Translate_Object>,
    .Rotate = move_children<Rotate_Object>,
    .Scale = move_children<Scale_Object>,
    .Transform = Transform_CSG,
    .Invert = Invert_CSG,
    .Counters = &COUNTERS,
};

Extent intersection_extent(CSG& csg)
{
    Extent extent = EVERYWHERE;
    // Narrowing by x from 0 to 1 and then by x from 2 to 3 leaves 2 to 1, which is empty.
    for (const auto& child : csg.Children)
        if (child->Methods != &Quadric_Methods)
            extent.narrow_to(inside_extent(*child));

    // The quadrics come last: most of them are finite only within the limits that the others set.
    for (const auto& child : csg.Children)
        if (child->Methods == &Quadric_Methods && !child->Flags.has(INVERTED_FLAG)) {
            // Each quadric is bounded by the limits found so far and passes its result to the
            // next, so their order among the children can affect the box. Inverted ones are left
            // out and set no limit.
            extent = Compute_Quadric_BBox(static_cast<Quadric&>(*child), extent);
            extent.narrow_to(inside_extent(*child));
        }
    return extent;
}

// Uses the boxes of the children as they stand, so nested shapes need theirs computed beforehand.
Extent union_extent(const CSG& csg)
{
    Extent extent;
    for (const auto& child : csg.Children)
        extent.include(child->BBox.extent());
    return extent;
}

} // namespace

constinit const Method_Table CSG_Union_Methods =
    method_table<CSG_METHODS<All_CSG_Union_Intersections, Inside_CSG_Union, csg_union_counters>>();
constinit const Method_Table CSG_Merge_Methods =
    method_table<CSG_METHODS<All_CSG_Merge_Intersections, Inside_CSG_Union, csg_merge_counters>>();
constinit const Method_Table CSG_Intersection_Methods =
    method_table<CSG_METHODS<All_CSG_Intersection_Intersections, Inside_CSG_Intersection, csg_intersection_counters>>();

Owned<CSG> Create_CSG_Union()
{
    return tracked_new<CSG>("union", CSG_Union_Methods);
}

Owned<CSG> Create_CSG_Merge()
{
    return tracked_new<CSG>("merge", CSG_Merge_Methods);
}

Owned<CSG> Create_CSG_Intersection()
{
    return tracked_new<CSG>("intersection", CSG_Intersection_Methods);
}

void Compute_CSG_BBox(CSG& csg)
{
    // The kind is read from the current table, so an inverted union is treated as the intersection
    // it has become.
    const bool intersects = csg.Methods == &CSG_Intersection_Methods;
    const auto holds_inside = [](const auto& child) { return bbox_holds_inside(*child); };
    // One child whose inside reaches beyond its box is enough to set this for a union or merge.
    // For an intersection the flag is cleared.
    csg.Flags.set(INSIDE_EXCEEDS_BBOX_FLAG, !intersects && !std::ranges::all_of(csg.Children, holds_inside));

    // An empty result only draws a warning and leaves the previous box in force.
    const Extent extent = intersects ? intersection_extent(csg) : union_extent(csg);
    if (extent.is_empty())
        Warning_Message(0, "Degenerate CSG bounding box (not used!).\n");
    else
        csg.BBox = tightened_bbox(csg.BBox, extent);
}

} // namespace halcyra
