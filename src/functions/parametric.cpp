// A ray finds a parametric surface by halving the parameter rectangle, leaving out each piece whose box it misses.
#include "functions/parametric.h"

#include "functions/evaluation.h"
#include "geometry/box.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters parametric_box_counters{"Parametric Box", 2400};
Test_Counters parametric_counters{"Parametric", 2401};

constexpr double PARALLEL_TOLERANCE = 1e-10;

/// In units of the accuracy: a ray from within the container may start on the surface, and ignores this much.
constexpr double STEP_OFF = 4;

/// What a hit notes: its parameters (u, v).
struct Parametric_Hit {
    UV_Vect parameters;
};

UV_Vect parameters_of(const Intersection& hit)
{
    return hit.Notes.as<Parametric_Hit>().parameters;
}

/// One ray's walk through the pieces, lower halves first.
struct Piece_Search {
    const Parametric& surface;
    const Line local;
    const Depth_Span span;
    double best = WHOLE_LINE.high;
    UV_Vect best_parameters = {};

    struct Box_Crossing {
        double depth; ///< at which the ray enters the box
        double width; ///< the most that the box measures on one axis: in depth, where the ray is not parallel to it
    };

    /// Nothing when the ray misses the box, or meets it only outside the span or beyond the best hit.
    std::optional<Box_Crossing> cross_box(const Coordinate_Bounds& box) const
    {
        Interval inside = WHOLE_LINE;
        double width = 0;
        for (const Axis axis : AXES) {
            const double origin = local.Initial[axis], speed = local.Direction[axis];
            const auto [low, high] = box[axis];
            if (std::abs(speed) < PARALLEL_TOLERANCE) {
                if (origin > high || origin < low)
                    return std::nullopt;
                width = std::max(width, high - low);
                continue;
            }
            const Interval slab = between((low - origin) / speed, (high - origin) / speed);
            inside = {std::max(inside.low, slab.low), std::min(inside.high, slab.high)};
            width = std::max(width, slab.width());
        }
        if (inside.low > inside.high || inside.low > span.exit || inside.high < span.entry || inside.low > best)
            return std::nullopt;
        return Box_Crossing{inside.low, width};
    }

    void visit(const Parameter_Rectangle& piece)
    {
        surface.bounds->prefetch_halves(piece);
        const auto crossing = cross_box(surface.bounds->of(piece));
        if (!crossing)
            return;
        if (std::min(piece.size(), crossing->width) >= surface.accuracy && piece.can_split()) {
            for (const Parameter_Rectangle& half : piece.halves())
                visit(half);
        } else if (Open_Range{span.entry, best}.contains(crossing->depth)) {
            best = crossing->depth;
            best_parameters = {piece.u.low, piece.v.low};
        }
    }
};

bool All_Parametric_Intersections(const Parametric& surface, const Ray& ray, Istack& hits)
{
    count(parametric_box_counters.tests);
    const Line local = to_object_space(ray, surface.Trans);
    std::optional<Depth_Span> span = intersect_box(local, surface.container);
    if (!counted(parametric_box_counters.hits, span.has_value()))
        return false;

    count(parametric_counters.tests);
    if (span->entry == span->exit)
        span->entry = 0;
    if (surface.container.contains(local.Initial))
        span->entry += STEP_OFF * surface.accuracy;
    if (span->entry > span->exit)
        return false;

    Piece_Search search{surface, local, *span};
    search.visit(surface.parameters);
    const double depth = search.best;
    return counted(parametric_counters.hits, depth < span->exit)
        && push_unless_clipped(hits, surface, ray, depth, Parametric_Hit{search.best_parameters});
}

Vector point_at(const Parametric& surface, double u, double v)
{
    Vector point;
    for (const Axis axis : AXES)
        point[axis] = Evaluate_Function(*surface.functions[axis], {.u = u, .v = v});
    return point;
}

/// By forward differences; not of unit length.
Vector normal_at(const Parametric& surface, double u, double v)
{
    const Vector here = point_at(surface, u, v);
    return cross(point_at(surface, u + surface.accuracy, v) - here, point_at(surface, u, v + surface.accuracy) - here);
}

Vector Parametric_Normal(const Parametric& surface, const Intersection& hit)
{
    // Where an edge of the rectangle shrinks to a point, as at a sphere's pole, the normal is taken from beside it.
    const auto [u, v] = parameters_of(hit);
    Vector normal = normal_at(surface, u, v);
    if (normal == Vector{})
        normal = normal_at(surface, u + surface.accuracy, v + surface.accuracy);
    return world_normal(unit_normal_along(is_finite(normal) ? normal : Vector{}), surface.Trans);
}

void Compute_Parametric_BBox(Parametric& surface)
{
    surface.BBox = Transform_BBox(make_bbox(surface.container), surface.Trans);
}

constexpr Shape_Methods<Parametric> PARAMETRIC_METHODS{
    .All_Intersections = All_Parametric_Intersections,
    .Inside = never_inside,
    .Normal = Parametric_Normal,
    .Transform = compose_transform<Compute_Parametric_BBox>,
    .Invert = ignore_inversion,
    .Image_Coordinates = parameters_of,
    .Counters = &parametric_counters,
};

} // namespace

constinit const Method_Table Parametric_Methods = method_table<PARAMETRIC_METHODS>();

} // namespace halcyra
