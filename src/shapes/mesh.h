// Many triangles as one object. They index shared lists of vertices, normals and uv vectors.
#pragma once

#include "geometry/bounding_tree.h"
#include "geometry/multitextured.h"
#include "geometry/triangle_geometry.h"

#include <optional>

namespace halcyra {

extern const Method_Table Mesh_Methods;

/// For each corner of a triangle, an index into one of the mesh's lists.
using Corner_Indices = std::array<std::uint32_t, 3>;

/// What a ray test reads of a triangle. Its corners run counter-clockwise when Dominant_Axis is dropped.
struct Mesh_Triangle {
    Corner_Indices Corners;
    Float_Vector Normal;
    float Distance; ///< Normal · P + Distance = 0 in its plane
    Axis Dominant_Axis;
};

/// What only shading reads of it.
struct Mesh_Surface {
    Corner_Indices UVs = {};
    std::optional<Corner_Indices> Normals = {}; ///< none for a flat triangle
    int Texture_Index = Multitextured::NO_TEXTURE;
};

template <class T>
using Mesh_List = Tracked_Vector<T, "triangle mesh data">;

/// In the mesh's own space.
struct Mesh_Data {
    Mesh_List<Float_Vector> Vertices;
    Mesh_List<Float_Vector> Normals;
    Mesh_List<UV_Vect> UV_Coords;
    Mesh_List<Mesh_Triangle> Triangles;
    Mesh_List<Mesh_Surface> Surfaces; ///< one for each triangle
    BBox_Tree Tree;                   ///< empty without `hierarchy`
    Vector Inside_Vector{1, 0, 0};    ///< the direction, in the world, along which the inside test counts crossings
};

struct Mesh : Multitextured {
    Owned<Transform> Trans;
    Shared<Mesh_Data> Data = tracked_share<Mesh_Data>("triangle mesh data");

    Mesh() : Multitextured(Mesh_Methods, {PATCH_OBJECT, HIERARCHY_OK_OBJECT}, {HIERARCHY_FLAG}) {}
};

inline Vector_Triple vectors_at(const Mesh_List<Float_Vector>& list, const Corner_Indices& indices)
{
    return {widened(list[indices[0]]), widened(list[indices[1]]), widened(list[indices[2]])};
}

// A mesh is built in this order.

Owned<Mesh> Create_Mesh();

/// True for points that span no area, or that single precision cannot hold.
bool Mesh_Degenerate(const Vector_Triple& points);

/// Adds a triangle that is not degenerate. `points` are its corners, as exactly as they are known.
void Compute_Mesh_Triangle(Mesh_Data& data, const Vector_Triple& points, Corner_Indices corners, Mesh_Surface surface);

void Compute_Mesh_BBox(Mesh& mesh);

/// After the object modifiers, which may switch the hierarchy off.
void Build_Mesh_BBox_Tree(Mesh& mesh);

} // namespace halcyra
