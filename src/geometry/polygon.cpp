/*
 * Turns closed outlines in world space into a flat shape that rays can hit. Creation fits a plane
 * to the points, stores them as coordinates within it and keeps the placement in Trans, so a later
 * transform changes Trans, the box and the normal but leaves the points alone. A hit test takes
 * the ray into that space, meets it with z = 0 and counts outline crossings there. Input that fits
 * no plane sets DEGENERATE_FLAG, which ends the hit test at once.
 */
#include "geometry/polygon.h"

#include "core/messages.h"
#include "geometry/shape.h"

#include <algorithm>

namespace halcyra {
namespace {

Test_Counters polygon_counters{"Polygon", 1300};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double PLANARITY_TOLERANCE = 1e-10;
// Compared with squared lengths, so a side counts only when longer than 1e-5.
constexpr double LEAST_SQUARED_SPAN = 1e-10;
constexpr double BBOX_PADDING = 1e-3;
constexpr Closed_Range DEPTH_WINDOW{1e-8, MAX_DISTANCE}; ///< in the polygon's own space

/// Counts the edges that a ray from the point along +u crosses.
bool in_polygon(std::span<const UV_Vect> points, const UV_Vect& point)
{
    bool inside = false;
    std::size_t outline_start = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const UV_Vect &from = points[i - 1], &to = points[i];
        const bool ends_above = to.v >= point.v;
        // An end level with the point counts as above, so an outline passing through a vertex on
        // the ray crosses once. The comparison is multiplied out to avoid a division, and its
        // sense flips with the edge's direction. For the point (0, 0), the edge from (1, -1) to
        // (1, 1) gives -2 <= 0 with ends_above true, and toggles.
        if (ends_above != (from.v >= point.v))
            inside ^= ends_above == ((to.u - point.u) * (from.v - to.v) <= (to.v - point.v) * (from.u - to.u));

        // No edge leads from one outline to the next.
        if (to == points[outline_start])
            outline_start = ++i;
    }
    return inside;
}

bool All_Polygon_Intersections(const Polygon& polygon, const Ray& ray, Istack& hits)
{
    if (polygon.Flags.has(DEGENERATE_FLAG))
        return false;
    count(polygon_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, polygon.Trans);
    if (std::abs(local.Direction.z) < PARALLEL_TOLERANCE)
        return false;

    const double distance = -local.Initial.z / local.Direction.z;
    const Vector point = local.at(distance);
    // The window applies to the local distance, while the reported hit needs a world depth. For a
    // polygon scaled evenly by 2 the stretch is 0.5, so a local distance of 3 becomes a depth of
    // 6.
    return DEPTH_WINDOW.contains(distance)
        && counted(polygon_counters.hits, in_polygon(*polygon.Points, {point.x, point.y}))
        && push_unless_clipped(hits, polygon, ray, distance / local.stretch);
}

Vector Polygon_Normal(const Polygon& polygon, const Intersection&)
{
    return polygon.S_Normal;
}

void Compute_Polygon_BBox(Polygon& polygon)
{
    Extent extent;
    for (const auto& [u, v] : *polygon.Points)
        extent.include(transform_point({u, v, 0}, polygon.Trans));
    // A polygon square to an axis has no thickness there: one at z = 5 gets 4.999 to 5.001.
    for (const Axis axis : AXES)
        if (extent.lengths()[axis] < BBOX_PADDING) {
            extent.lower[axis] -= BBOX_PADDING;
            extent.upper[axis] += BBOX_PADDING;
        }
    polygon.BBox = make_bbox(extent);
}

void Transform_Polygon(Polygon& polygon, const Transform& transform)
{
    compose_transform<Compute_Polygon_BBox>(polygon, transform);
    // Has to follow the composition, since it reads the combined Trans.
    polygon.S_Normal = world_normal({0, 0, 1}, polygon.Trans);
}

constexpr Shape_Methods<Polygon> POLYGON_METHODS{
    .All_Intersections = All_Polygon_Intersections,
    .Inside = never_inside,
    .Normal = Polygon_Normal,
    .Transform = Transform_Polygon,
    .Invert = ignore_inversion,
    .Counters = &polygon_counters,
};

/// Three perpendicular unit vectors.
struct Plane_Axes {
    Vector u, v, normal;
};

/// The axes of the plane through the first three points that do not lie on one line.
std::optional<Plane_Axes> fit_plane(std::span<const Vector> points)
{
    std::optional<Vector> first_side;
    for (const Vector& point : points) {
        const Vector side = point - points.front();
        if (length_squared(side) <= LEAST_SQUARED_SPAN)
            continue;
        if (!first_side)
            first_side = side;
        // Zero for the first side itself, so the loop goes on to a later point.
        const Vector normal = cross(*first_side, side);
        if (length_squared(normal) > LEAST_SQUARED_SPAN) {
            const Vector u = cross(side, normal);
            return Plane_Axes{normalised(u), normalised(cross(normal, u)), normalised(normal)};
        }
    }
    return std::nullopt;
}

void reject(Polygon& polygon, const char* reason)
{
    polygon.Flags.set(DEGENERATE_FLAG);
    Warning_Message(0, "%s", reason);
}

} // namespace

constinit const Method_Table Polygon_Methods = method_table<POLYGON_METHODS>();

Owned<Polygon> Create_Polygon(std::span<const Vector> points)
{
    auto polygon = tracked_new<Polygon>("polygon");
    polygon->Points = tracked_share<Polygon_Points>("polygon points", points.size());
    const auto axes = fit_plane(points);
    if (!axes) {
        reject(*polygon, "Points in polygon are co-linear. Ignoring polygon.\n");
        return polygon;
    }

    const Vector& origin = points.front();
    // Equal input points get equal coordinates, so the closing repeat of an outline still matches
    // exactly in in_polygon.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vector offset = points[i] - origin;
        if (std::abs(dot(offset, axes->normal)) > PLANARITY_TOLERANCE)
            reject(*polygon, "Points in polygon are not co-planar. Ignoring polygons.\n");
        (*polygon->Points)[i] = {dot(offset, axes->u), dot(offset, axes->v)};
    }
    Transform_Polygon(*polygon, Set_Matrix_Transform(affine_matrix(axes->u, axes->v, axes->normal, origin)));
    return polygon;
}

} // namespace halcyra
