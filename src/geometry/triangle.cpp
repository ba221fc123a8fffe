/*
 * Intersects rays with flat triangles: the plane gives one depth, and the point there is then
 * tested against the vertices. Smooth triangles share that test but blend their normal from one at
 * each vertex. Neither kind keeps a transform; a move recomputes the vertices and what is derived
 * from them. DEGENERATE_FLAG excludes a triangle from hits and from later transforms, and nothing
 * here clears it.
 */
#include "geometry/triangle.h"

#include "geometry/hull.h"
#include "geometry/shape.h"

namespace halcyra {
namespace {

Test_Counters triangle_counters{"Triangle", 2100};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr double BBOX_MARGIN = 1e-10;
constexpr Closed_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE};

bool covers(const Triangle& triangle, const Vector& point)
{
    return triangle_covers({triangle.P1, triangle.P2, triangle.P3}, triangle.Projection_Axis, point);
}

template <class Shape>
bool All_Triangle_Intersections(const Shape& triangle, const Ray& ray, Istack& hits)
{
    count(triangle_counters.tests);
    // How fast the ray gains height over the plane; near 0 it runs alongside and has no usable
    // depth. With normal (0, 1, 0), Distance −2 and a ray from the origin with climb 0.5, the
    // depth is 2 / 0.5 = 4.
    const double climb = dot(triangle.Normal_Vector, ray.Direction);
    if (triangle.Flags.has(DEGENERATE_FLAG) || std::abs(climb) < PARALLEL_TOLERANCE)
        return false;
    const double depth = -(dot(triangle.Normal_Vector, ray.Initial) + triangle.Distance) / climb;
    return counted(triangle_counters.hits, DEPTH_WINDOW.contains(depth) && covers(triangle, ray.at(depth)))
        && push_unless_clipped(hits, triangle, ray, depth);
}

Vector Triangle_Normal(const Triangle& triangle, const Intersection&)
{
    return triangle.Normal_Vector;
}

Vector Smooth_Triangle_Normal(const Smooth_Triangle& triangle, const Intersection& hit)
{
    return unit_normal_along(blended_normal({triangle.P1, triangle.P2, triangle.P3},
                                            {triangle.N1, triangle.N2, triangle.N3}, triangle.Perp,
                                            triangle.Interpolation_Axis, hit.IPoint));
}

void Compute_Triangle_BBox(Triangle& triangle)
{
    // Vertices that all have y = 0 would give a box without thickness; the margin makes it reach
    // from −1e-10 to 1e-10.
    Extent extent;
    for (const Vector& vertex : {triangle.P1, triangle.P2, triangle.P3})
        extent.include({vertex - uniform_vector(BBOX_MARGIN), vertex + uniform_vector(BBOX_MARGIN)});
    triangle.BBox = make_bbox(extent);
}

/// Sets the vertices and all that follows from them. True when P1 and P2 had to change places.
bool Compute_Triangle(Triangle& triangle, const Vector_Triple& vertices)
{
    const auto& [a, b, c] = vertices;
    const Vector normal = normalised(cross(a - b, c - b));
    const Axis axis = dominant_axis(normal);
    const bool clockwise = is_clockwise(vertices, axis);
    triangle.P1 = clockwise ? b : a;
    triangle.P2 = clockwise ? a : b;
    triangle.P3 = c;
    // Vertices on one line define no plane. The return comes before the plane, the axis and the
    // box are written, so these keep whatever they held.
    if (!is_finite(normal)) {
        triangle.Flags.set(DEGENERATE_FLAG);
        return clockwise;
    }

    triangle.Normal_Vector = normal;
    // Any vertex gives the same value, as all three lie in the plane. For (1, 0, 5), (0, 0, 5) and
    // (0, 1, 5) the normal is (0, 0, 1) and Distance is −5.
    triangle.Distance = -dot(normal, a);
    triangle.Projection_Axis = axis;
    Compute_Triangle_BBox(triangle);
    return clockwise;
}

void Compute_Smooth_Triangle(Smooth_Triangle& triangle, const Vector_Triple& vertices, const Vector_Triple& normals)
{
    triangle.N1 = normalised(normals[0]);
    triangle.N2 = normalised(normals[1]);
    triangle.N3 = normalised(normals[2]);
    // Each normal has to follow its vertex, or P1 would be shaded with the normal meant for P2.
    // Perp and the interpolation axis depend on the settled order, so they must come after this
    // call.
    if (Compute_Triangle(triangle, vertices))
        std::swap(triangle.N1, triangle.N2);

    triangle.Perp = towards_opposite_edge(triangle.P1, triangle.P2, triangle.P3);
    triangle.Interpolation_Axis = dominant_axis(triangle.P3 - triangle.P2);
}

// All three normals must lie strictly on one side of the face, whichever side that is: products of
// 0.9, 0.8 and 0.7 agree, as do their negatives, but 0.9, 0.8 and −0.1 do not.
bool normals_agree(const Smooth_Triangle& triangle)
{
    const Vector& face = triangle.Normal_Vector;
    const double a = dot(face, triangle.N1), b = dot(face, triangle.N2), c = dot(face, triangle.N3);
    return (a > 0 && b > 0 && c > 0) || (a < 0 && b < 0 && c < 0);
}

Vector_Triple moved_vertices(const Triangle& triangle, const Transform& transform)
{
    return {transform_point(triangle.P1, transform), transform_point(triangle.P2, transform),
            transform_point(triangle.P3, transform)};
}

void Transform_Triangle(Triangle& triangle, const Transform& transform)
{
    if (!triangle.Flags.has(DEGENERATE_FLAG))
        Compute_Triangle(triangle, moved_vertices(triangle, transform));
}

/// An uneven scale may tip a normal past the face. That does not make a sound triangle degenerate.
void Transform_Smooth_Triangle(Smooth_Triangle& triangle, const Transform& transform)
{
    // The moved vertices and normals are worked out as arguments, before the call overwrites the
    // stored ones. These are already paired, so an earlier swap needs no undoing.
    if (!triangle.Flags.has(DEGENERATE_FLAG))
        Compute_Smooth_Triangle(triangle, moved_vertices(triangle, transform),
                                {transform_normal(triangle.N1, transform), transform_normal(triangle.N2, transform),
                                 transform_normal(triangle.N3, transform)});
}

template <class Shape>
Hull Triangle_Hull(const Shape& triangle)
{
    return triangle_hull(triangle.P1, triangle.P2, triangle.P3);
}

constexpr Shape_Methods<Triangle> TRIANGLE_METHODS{
    .All_Intersections = All_Triangle_Intersections,
    .Inside = never_inside,
    .Normal = Triangle_Normal,
    .Transform = Transform_Triangle,
    .Invert = ignore_inversion,
    .Counters = &triangle_counters,
    .Tight_Hull = Triangle_Hull,
};

constexpr Shape_Methods<Smooth_Triangle> SMOOTH_TRIANGLE_METHODS{
    .All_Intersections = All_Triangle_Intersections,
    .Inside = never_inside,
    .Normal = Smooth_Triangle_Normal,
    .Transform = Transform_Smooth_Triangle,
    .Invert = ignore_inversion,
    .Counters = &triangle_counters,
    .Tight_Hull = Triangle_Hull,
};

} // namespace

constinit const Method_Table Triangle_Methods = method_table<TRIANGLE_METHODS>();
constinit const Method_Table Smooth_Triangle_Methods = method_table<SMOOTH_TRIANGLE_METHODS>();

Owned<Triangle> Create_Triangle(const Vector_Triple& vertices)
{
    auto triangle = tracked_new<Triangle>("triangle");
    Compute_Triangle(*triangle, vertices);
    return triangle;
}

Owned<Smooth_Triangle> Create_Smooth_Triangle(const Vector_Triple& vertices, const Vector_Triple& normals)
{
    auto triangle = tracked_new<Smooth_Triangle>("smooth triangle");
    Compute_Smooth_Triangle(*triangle, vertices, normals);
    // Compute_Triangle skips the box of a triangle that it flags, so this call gives even that one
    // a box.
    Compute_Triangle_BBox(*triangle);
    if (!normals_agree(*triangle))
        triangle->Flags.set(DEGENERATE_FLAG);
    return triangle;
}

} // namespace halcyra
