/*
 * Turns corner points into the triangle records and boxes that ray tests read. Each triangle is
 * stored in one winding, with its plane. The box and the tree are derived from the stored
 * triangles, so they come after the last is added.
 */
#include "shapes/mesh.h"

namespace halcyra {
namespace {

Vector flat_normal(const Vector_Triple& points)
{
    return normalised(cross(points[2] - points[0], points[1] - points[0]));
}

Extent Mesh_Triangle_Box(const Mesh_Data& data, const Mesh_Triangle& triangle)
{
    const auto [a, b, c] = vectors_at(data.Vertices, triangle.Corners);
    return {component_min(component_min(a, b), c), component_max(component_max(a, b), c)};
}

void swap_first_two(Corner_Indices& indices)
{
    std::swap(indices[0], indices[1]);
}

} // namespace

Owned<Mesh> Create_Mesh()
{
    return tracked_new<Mesh>("mesh");
}

bool Mesh_Degenerate(const Vector_Triple& points)
{
    // Zero area gives a normal that is not finite, and a coordinate such as 1e39 overflows to
    // infinity as a float.
    return !is_finite(flat_normal(points))
        || !std::ranges::all_of(points, [](const Vector& point) { return is_finite(widened(narrowed(point))); });
}

void Compute_Mesh_Triangle(Mesh_Data& data, const Vector_Triple& points, Corner_Indices corners, Mesh_Surface surface)
{
    const Vector normal = flat_normal(points);
    const Axis axis = dominant_axis(normal);
    if (is_clockwise(points, axis)) {
        // UVs and normals swap along with the corners, so that position i still means the same
        // corner in all three.
        swap_first_two(corners);
        swap_first_two(surface.UVs);
        if (surface.Normals)
            swap_first_two(*surface.Normals);
    }
    // Corners that were merged into one vertex would cover the whole plane. Without a normal they are never hit.
    const bool is_point = corners[0] == corners[1] && corners[1] == corners[2];
    data.Triangles.push_back(
        {corners, narrowed(is_point ? Vector{} : normal), static_cast<float>(-dot(normal, points[0])), axis});
    // Pushed in step with Triangles, since a hit finds its surface by the triangle's index.
    data.Surfaces.push_back(surface);
}

void Compute_Mesh_BBox(Mesh& mesh)
{
    const Mesh_Data& data = *mesh.Data;
    Extent extent;
    for (const Mesh_Triangle& triangle : data.Triangles)
        extent.include(Mesh_Triangle_Box(data, triangle));
    mesh.BBox = data.Triangles.empty() ? BBox{} : make_bbox(extent);
}

void Build_Mesh_BBox_Tree(Mesh& mesh)
{
    if (!mesh.Flags.has(HIERARCHY_FLAG))
        return;
    Mesh_Data& data = *mesh.Data;
    BBox_Node_List leaves;
    leaves.reserve(data.Triangles.size());
    // Index is the triangle's place in the list, so that order must not change once the tree
    // exists.
    for (std::uint32_t i = 0; i < data.Triangles.size(); ++i)
        leaves.push_back({.BBox = make_bbox(Mesh_Triangle_Box(data, data.Triangles[i])), .Index = i});
    data.Tree = Build_BBox_Tree(std::move(leaves));
}

} // namespace halcyra
