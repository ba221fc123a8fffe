#include "shapes/mesh.h"

#include "geometry/shape.h"

namespace halcyra {
namespace {

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr Closed_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE};

std::optional<double> Hit_Mesh_Triangle(const Mesh_Data& data, const Mesh_Triangle& triangle, const Line& line)
{
    const Vector normal = widened(triangle.Normal);
    const double climb = dot(normal, line.Direction);
    if (std::abs(climb) < PARALLEL_TOLERANCE)
        return std::nullopt;
    const double distance = -(dot(normal, line.Initial) + triangle.Distance) / climb;
    if (!DEPTH_WINDOW.contains(distance)
        || !triangle_covers(vectors_at(data.Vertices, triangle.Corners), triangle.Dominant_Axis, line.at(distance)))
        return std::nullopt;
    return distance;
}

/// Calls `take(triangle, distance)` for the triangles that a line crosses. Once it has answered true, those that lie
/// farther along may be passed over.
template <class Take>
void Walk_Mesh_Tree(const Mesh_Data& data, const Line& line, const Take& take)
{
    double limit = BOUND_HUGE;
    const auto visit = [&](std::uint32_t triangle) {
        const auto distance = Hit_Mesh_Triangle(data, data.Triangles[triangle], line);
        if (distance && take(static_cast<int>(triangle), *distance))
            limit = std::min(limit, *distance);
        return limit;
    };
    if (data.Tree.empty())
        for (std::uint32_t triangle = 0; triangle < data.Triangles.size(); ++triangle)
            visit(triangle);
    else
        search_bbox_tree(data.Tree, line, limit, visit);
}

bool All_Mesh_Intersections(const Mesh& mesh, const Ray& ray, Istack& hits)
{
    count(Counter::Mesh_Tests);
    const Unit_Line local = to_unit_object_space(ray, mesh.Trans);
    bool found = false;
    Walk_Mesh_Tree(*mesh.Data, local, [&](int triangle, double distance) {
        const bool kept = push_unless_clipped(hits, mesh, ray, distance / local.stretch, triangle);
        found |= kept;
        return kept && !mesh.Type.has(CHILD_OBJECT);
    });
    return counted(Counter::Mesh_Hits, found);
}

/// A line from a point inside crosses the surface an odd number of times.
bool Inside_Mesh(const Mesh& mesh, const Vector& point)
{
    bool inside = false;
    Walk_Mesh_Tree(*mesh.Data, to_unit_object_space({point, mesh.Data->Inside_Vector}, mesh.Trans), [&](int, double) {
        inside = !inside;
        return false;
    });
    return inside;
}

Vector Mesh_Normal(const Mesh& mesh, const Intersection& hit)
{
    const Mesh_Data& data = *mesh.Data;
    const Mesh_Triangle& triangle = data.Triangles[hit.i1];
    if (const auto& normals = data.Surfaces[hit.i1].Normals) {
        const Vector_Triple corners = vectors_at(data.Vertices, triangle.Corners);
        const Vector normal = normalised(blended_normal(
            corners, vectors_at(data.Normals, *normals), towards_opposite_edge(corners[0], corners[1], corners[2]),
            dominant_axis(corners[2] - corners[1]), to_object_space(hit.IPoint, mesh.Trans)));
        if (is_finite(normal)) // opposite normals can cancel
            return world_normal(normal, mesh.Trans);
    }
    return world_normal(widened(triangle.Normal), mesh.Trans);
}

/// Each corner's weight falls from 1 at the corner to 0 on the opposite edge.
UV_Vect Mesh_UVCoord(const Mesh& mesh, const Intersection& hit)
{
    const Mesh_Data& data = *mesh.Data;
    const Vector_Triple corners = vectors_at(data.Vertices, data.Triangles[hit.i1].Corners);
    const Vector point = to_object_space(hit.IPoint, mesh.Trans);
    UV_Vect uv;
    for (int i = 0; i < 3; ++i) {
        const Vector away = towards_opposite_edge(corners[i], corners[(i + 1) % 3], corners[(i + 2) % 3]);
        uv = uv + (1 - dot(point - corners[i], away)) * data.UV_Coords[data.Surfaces[hit.i1].UVs[i]];
    }
    return uv;
}

void Collect_Mesh_Textures(const Mesh& mesh, const Intersection& hit, Weighted_Textures& textures)
{
    if (const Texture* texture = mesh.texture_of_part(mesh.Data->Surfaces[hit.i1].Texture_Index))
        textures.push_back({texture, 1});
}

void Transform_Mesh(Mesh& mesh, const Transform& transform)
{
    mesh.BBox = Transform_BBox(mesh.BBox, transform);
    Combine_Transforms(mesh.Trans, transform);
    if (!mesh.Flags.has(UV_FLAG))
        mesh.transform_part_textures(transform);
}

constexpr Shape_Methods<Mesh> MESH_METHODS{
    .All_Intersections = All_Mesh_Intersections,
    .Inside = Inside_Mesh,
    .Normal = Mesh_Normal,
    .UVCoord = Mesh_UVCoord,
    .Transform = Transform_Mesh,
    .Invert = ignore_inversion,
    .Collect_Textures = Collect_Mesh_Textures,
};

} // namespace

constinit const Method_Table Mesh_Methods = method_table<MESH_METHODS>();

} // namespace halcyra
