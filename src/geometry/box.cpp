/*
 * Intersects rays with boxes by clipping a line against three slabs, one per axis, in the box's
 * own space. The search starts with the span from 0 to a huge depth, and each slab shrinks it and
 * notes the side at each end. That side travels in the hit's Notes, from which the normal and the
 * surface coordinates are later chosen. A change to the corners or the transform has to be
 * followed by a new BBox.
 */
#include "geometry/box.h"

#include "core/messages.h"
#include "geometry/hull.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters box_counters{"Box", 400};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double LEAST_DEPTH = 1e-6;

/// Sides that are crossed this close together meet at an edge.
constexpr double EDGE_TOLERANCE = 1e-6;

// Relies on the order of Box_Side, lower before upper for each axis in turn: the upper y side is 1
// + 2 * 1 + 1 = 4, and axis_of() leads back to (4 - 1) / 2 = 1.
constexpr Box_Side side_of(Axis axis, bool upper)
{
    return static_cast<Box_Side>(LOWER_X_SIDE + 2 * axis + upper);
}

constexpr int axis_of(int side)
{
    return (side - LOWER_X_SIDE) / 2;
}

[[noreturn]] void unknown_side_error()
{
    Fatal_Error("Unknown box side in Box_Normal().\n");
}

/// Narrows a span to the slab of one axis; false when nothing is left.
template <Axis AXIS>
bool narrow_to_slab(Box_Span& span, const Line& line, const Extent& box)
{
    const double start = line.Initial[AXIS], speed = line.Direction[AXIS];
    const Closed_Range slab{box.lower[AXIS], box.upper[AXIS]};
    // Negated so that a NaN speed lands here too. A parallel line crosses neither side, so the
    // span stays as it is and only the start decides.
    if (!(std::abs(speed) > PARALLEL_TOLERANCE))
        return slab.contains(start);

    const bool rising = speed > 0;
    // Settles ties at an edge by the larger direction component. An end without a side is never
    // replaced this way.
    const auto squarer_than = [&](Box_Side side) {
        return side != NO_SIDE && std::abs(line.Direction[axis_of(side)]) < std::abs(speed);
    };

    // With a slab from 0 to 1, a start of -1 and a speed of 1, the exit is at 2 and the entry at
    // 1. A negative speed swaps the two planes.
    const double exit = ((rising ? slab.high : slab.low) - start) / speed;
    if (exit < span.entry)
        return false;
    if (exit <= span.exit - EDGE_TOLERANCE) {
        span.exit = exit;
        span.exit_side = side_of(AXIS, rising);
    } else if (exit <= span.exit + EDGE_TOLERANCE && squarer_than(span.exit_side)) {
        span.exit_side = side_of(AXIS, rising);
    }

    const double entry = ((rising ? slab.low : slab.high) - start) / speed;
    // An entry within the tolerance of 0 leaves the initial entry in place, without a side, as if
    // the line started inside.
    if (entry >= span.entry + EDGE_TOLERANCE) {
        span.entry = entry;
        span.entry_side = side_of(AXIS, !rising);
        return entry <= span.exit;
    }
    if (entry >= span.entry - EDGE_TOLERANCE && squarer_than(span.entry_side))
        span.entry_side = side_of(AXIS, !rising);
    return true;
}

Extent corners(const Box& box)
{
    return {box.Corner1, box.Corner2};
}

/// Reports the ends of a span that a ray crosses.
template <class Hits>
[[gnu::noinline]] bool push_span(Hits& hits, const Box& box, const Ray& ray, const Box_Span& span)
{
    // Both pushes run before they are combined, since a short circuit would lose the exit whenever
    // the entry is accepted.
    const bool enters = span.entry > LEAST_DEPTH && push_unless_clipped(hits, box, ray, span.entry, span.entry_side);
    const bool leaves = push_unless_clipped(hits, box, ray, span.exit, span.exit_side);
    return counted(box_counters.hits, enters || leaves);
}

constexpr auto All_Box_Intersections = [](const Box& box, const Ray& ray, auto& hits) {
    count(box_counters.tests);
    const auto span = intersect_box(to_object_space(ray, box.Trans), corners(box));
    return span && push_span(hits, box, ray, *span);
};

bool Inside_Box(const Box& box, const Vector& point)
{
    return unless_inverted(box, corners(box).contains(to_object_space(point, box.Trans)));
}

Vector Box_Normal(const Box& box, const Intersection& hit)
{
    return world_normal(box_side_normal(hit.Notes.as<Box_Side>()), box.Trans);
}

/// The sides unfolded into a cross of unit squares, around the lower z side.
UV_Vect Box_UVCoord(const Box& box, const Intersection& hit)
{
    // Scales the point to 0..1 on each axis. At z = 0.25 the lower x side gives u = -0.25 and the
    // upper one u = 1.25.
    const auto [x, y, z] = (to_object_space(hit.IPoint, box.Trans) - box.Corner1) / (box.Corner2 - box.Corner1);
    switch (hit.Notes.as<Box_Side>()) {
    case LOWER_X_SIDE: return {-z, y};
    case UPPER_X_SIDE: return {1 + z, y};
    case LOWER_Y_SIDE: return {x, -z};
    case UPPER_Y_SIDE: return {x, 1 + z};
    case LOWER_Z_SIDE: return {x, y};
    case UPPER_Z_SIDE: return {3 - x, y};
    case NO_SIDE: break;
    }
    unknown_side_error();
}

void Compute_Box_BBox(Box& box)
{
    box.BBox = Transform_BBox(make_bbox(corners(box)), box.Trans);
}

// Sorts each axis separately, because the slab test needs lower before upper and a negative
// scaling swaps them.
void set_corners(Box& box, Vector corner, Vector opposite)
{
    box.Corner1 = component_min(corner, opposite);
    box.Corner2 = component_max(corner, opposite);
    Compute_Box_BBox(box);
}

/// Translations and scalings keep the sides along the axes, so they need no transform.
void move_corners(Box& box, const Vector&, const Transform& transform)
{
    // With a transform the corners are in a space of their own, so a movement in the world must be
    // composed instead.
    if (box.Trans)
        compose_transform<Compute_Box_BBox>(box, transform);
    else
        set_corners(box, transform_point(box.Corner1, transform), transform_point(box.Corner2, transform));
}

Hull Box_Hull(const Box& box)
{
    return box_hull(corners(box), box.Trans ? *box.Trans : Transform{});
}

constexpr Shape_Methods<Box> BOX_METHODS{
    .All_Intersections = All_Box_Intersections,
    .Inside = Inside_Box,
    .Normal = Box_Normal,
    .UVCoord = Box_UVCoord,
    .Translate = move_corners,
    .Scale = move_corners,
    .Transform = compose_transform<Compute_Box_BBox>,
    .Counters = &box_counters,
    .Tight_Hull = Box_Hull,
};

} // namespace

constinit const Method_Table Box_Methods = method_table<BOX_METHODS>();

Owned<Box> Create_Box(const Vector& corner, const Vector& opposite)
{
    auto box = tracked_new<Box>("box");
    set_corners(*box, corner, opposite);
    return box;
}

std::optional<Box_Span> intersect_box(const Line& line, const Extent& box)
{
    Box_Span span{{0, BOUND_HUGE}, NO_SIDE, NO_SIDE};
    if (narrow_to_slab<X>(span, line, box) && narrow_to_slab<Y>(span, line, box) && narrow_to_slab<Z>(span, line, box)
        && span.exit >= LEAST_DEPTH)
        return span;
    return std::nullopt;
}

Vector box_side_normal(Box_Side side)
{
    static constexpr Vector NORMALS[] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};
    // Has to come before the lookup, where NO_SIDE would give the index -1.
    if (side == NO_SIDE)
        unknown_side_error();
    return NORMALS[side - LOWER_X_SIDE];
}

} // namespace halcyra
