#include "render/view_pyramid.h"

#include "geometry/object.h"

#include <span>

namespace halcyra {
namespace {

/// The outward normals of the pyramid's sides, which all run through the origin.
constexpr std::array<Vector, 4> SIDES{{{-1, 0, -1}, {1, 0, -1}, {0, -1, -1}, {0, 1, -1}}};

constexpr std::array<int, 3> TRIANGLE_FACE{0, 1, 2};
constexpr std::array<std::array<int, 4>, 6> BOX_FACES{
    {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 3, 7, 5}, {0, 2, 6, 4}}};

/// A bit for each side that the point lies beyond.
unsigned sides_beyond(const Vector& p)
{
#if defined(__SSE2__)
    // Both coordinates are compared at once.
    const __m128d xy = _mm_set_pd(p.y, p.x), z = _mm_set1_pd(p.z);
    const __m128d negated = _mm_xor_pd(xy, _mm_set1_pd(-0.0));
    return static_cast<unsigned>(_mm_movemask_pd(_mm_cmpgt_pd(negated, z)) | _mm_movemask_pd(_mm_cmpgt_pd(xy, z)) << 2);
#else
    return (-p.x > p.z) | (-p.y > p.z) << 1 | (p.x > p.z) << 2 | (p.y > p.z) << 3;
#endif
}

struct Convex_Polygon {
    /// Room for four corners and four cuts. A cut adds one corner, or half as many again if rounding dents the polygon.
    std::array<Vector, 20> corners;
    std::size_t size = 0;

    void add(const Vector& corner) { corners[size++] = corner; }
};

/// The part of a polygon on the inner side of a plane through the origin.
Convex_Polygon Clip_Polygon(const Convex_Polygon& polygon, const Vector& normal)
{
    Convex_Polygon kept;
    for (std::size_t i = 0; i < polygon.size; ++i) {
        const Vector& from = polygon.corners[i];
        const Vector& to = polygon.corners[(i + 1) % polygon.size];
        const double from_height = dot(normal, from), to_height = dot(normal, to);
        if (from_height <= 0)
            kept.add(from);
        if (from_height * to_height < 0)
            kept.add(from + (to - from) * (from_height / (from_height - to_height)));
    }
    return kept;
}

/// The apex itself has no direction, and counts as the centre.
void include_point(Silhouette& silhouette, const Vector& point)
{
    const double scale = point.z < EPSILON ? 0 : 1 / point.z;
    silhouette.include(point.x * scale, point.y * scale);
}

/// include_point for every corner, with x and y side by side.
void include_corners(Silhouette& silhouette, const Hull& hull)
{
    Double_Pair low{silhouette.x.low, silhouette.y.low}, high{silhouette.x.high, silhouette.y.high};
    for (const Vector& point : hull) {
        const double scale = point.z < EPSILON ? 0 : 1 / point.z;
        const Double_Pair seen = Double_Pair{point.x, point.y} * scale;
        low = pair_min(low, seen);
        high = pair_max(high, seen);
    }
    silhouette = {{low[0], high[0]}, {low[1], high[1]}};
}

void include_face(Silhouette& silhouette, const Hull& hull, std::span<const int> face)
{
    Convex_Polygon polygon;
    for (const int corner : face)
        polygon.add(hull.corners[corner]);
    for (const Vector& side : SIDES)
        polygon = Clip_Polygon(polygon, side);
    for (const Vector& corner : std::span(polygon.corners).first(polygon.size))
        include_point(silhouette, corner);
}

} // namespace

Hull object_hull(const Object& object)
{
    if (object.Methods->Tight_Hull)
        if (const Hull hull = object.Methods->Tight_Hull(object); hull.flat())
            return hull;
    return box_hull(object.BBox.extent());
}

std::optional<Silhouette> project_hull(const Hull& hull)
{
    unsigned some_beyond = 0, all_beyond = ~0U;
    for (const Vector& corner : hull) {
        some_beyond |= sides_beyond(corner);
        all_beyond &= sides_beyond(corner);
    }
    if (all_beyond != 0)
        return std::nullopt;

    Silhouette silhouette;
    if (some_beyond == 0)
        include_corners(silhouette, hull);
    else if (hull.size == TRIANGLE_FACE.size())
        include_face(silhouette, hull, TRIANGLE_FACE);
    else
        for (const auto& face : BOX_FACES)
            include_face(silhouette, hull, face);
    return silhouette.x.low <= silhouette.x.high ? std::optional(silhouette) : std::nullopt;
}

} // namespace halcyra
