#include "shapes/mesh.h"

#include "geometry/shape.h"

#include <algorithm>
#include <limits>

namespace halcyra {
namespace {

Test_Counters mesh_counters{"Mesh", 1100};

constexpr double PARALLEL_TOLERANCE = 1e-10;
constexpr Closed_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE};

/// What a hit notes: the triangle that it lies on.
struct Mesh_Hit {
    int triangle;
};

int triangle_of(const Intersection& hit)
{
    return hit.Notes.as<Mesh_Hit>().triangle;
}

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

/// Calls `take(triangle, distance)` for the triangles that a line crosses, in no set order.
template <class Take>
void Cross_Mesh_Tree(const Mesh_Data& data, const Line& line, const Take& take)
{
    search_items<Nearer_Child_First>(
        data.Tree, data.Triangles.size(), line, BOUND_HUGE, [&](std::uint32_t triangle, double) {
            if (const auto distance = Hit_Mesh_Triangle(data, data.Triangles[triangle], line))
                take(static_cast<int>(triangle), *distance);
            return BOUND_HUGE;
        });
}

/// A triangle that a line crosses, and where the line enters its box.
struct Mesh_Crossing {
    double entry, distance;
    std::uint32_t triangle;
};

/// The crossings of a line in the order in which it enters their boxes, when a depth-first walk can tell it: after
/// the nearest crossing when every crossing lowers the limit, or at most a few of them. Empty when it cannot, as
/// without boxes.
template <std::size_t N>
std::optional<std::span<const Mesh_Crossing>> crossings_in_order(const Mesh_Data& data, const Line& line,
                                                                 bool nearest_only, std::array<Mesh_Crossing, N>& room)
{
    if (data.Tree.empty())
        return std::nullopt;
    std::size_t size = 0;
    bool known = true;
    double limit = BOUND_HUGE;
    search_bbox_tree<Nearer_Child_First>(data.Tree, line, limit, [&](std::uint32_t triangle, double entry) {
        const auto distance = Hit_Mesh_Triangle(data, data.Triangles[triangle], line);
        if (!distance)
            return limit;
        // A crossing before its box could have hidden from the walk one that the order of entry reaches first.
        known = size < N && !(nearest_only && *distance < entry);
        if (!known)
            return -std::numeric_limits<double>::infinity();
        room[size++] = {entry, *distance, triangle};
        if (nearest_only)
            limit = std::min(limit, *distance);
        return limit;
    });
    if (!known)
        return std::nullopt;
    const std::span found(room.data(), size);
    std::ranges::sort(found, {}, &Mesh_Crossing::entry);
    // Which of equal entries comes first is the order of entry's own.
    if (std::ranges::adjacent_find(found, {}, &Mesh_Crossing::entry) != found.end())
        return std::nullopt;
    return found;
}

/// Calls `take(triangle, distance)` for the triangles that a line crosses, in the order in which it enters their
/// boxes. Once it has answered true, those whose boxes lie farther along may be passed over. `always_true` says that
/// it answers true to every call.
template <class Take>
void Walk_Mesh_Tree(const Mesh_Data& data, const Line& line, bool always_true, const Take& take)
{
    double limit = BOUND_HUGE;
    std::array<Mesh_Crossing, 16> room;
    if (const auto crossings = crossings_in_order(data, line, always_true, room)) {
        for (const auto& [entry, distance, triangle] : *crossings) {
            if (entry > limit)
                break;
            if (take(static_cast<int>(triangle), distance))
                limit = std::min(limit, distance);
        }
        return;
    }
    search_items<Nearest_First>(data.Tree, data.Triangles.size(), line, limit, [&](std::uint32_t triangle, double) {
        const auto distance = Hit_Mesh_Triangle(data, data.Triangles[triangle], line);
        if (distance && take(static_cast<int>(triangle), *distance))
            limit = std::min(limit, *distance);
        return limit;
    });
}

bool All_Mesh_Intersections(const Mesh& mesh, const Ray& ray, Istack& hits)
{
    count(mesh_counters.tests);
    const Unit_Line local = to_unit_object_space(ray, mesh.Trans);
    bool found = false;
    const bool nearest_only = !mesh.Type.has(CHILD_OBJECT);
    Walk_Mesh_Tree(*mesh.Data, local, nearest_only && mesh.Clip.empty(), [&](int triangle, double distance) {
        const bool kept = push_unless_clipped(hits, mesh, ray, distance / local.stretch, Mesh_Hit{triangle});
        found |= kept;
        return kept && nearest_only;
    });
    return counted(mesh_counters.hits, found);
}

/// A line from a point inside crosses the surface an odd number of times.
bool Inside_Mesh(const Mesh& mesh, const Vector& point)
{
    bool inside = false;
    Cross_Mesh_Tree(*mesh.Data, to_unit_object_space({point, mesh.Data->Inside_Vector}, mesh.Trans),
                    [&](int, double) { inside = !inside; });
    return inside;
}

Vector Mesh_Normal(const Mesh& mesh, const Intersection& hit)
{
    const Mesh_Data& data = *mesh.Data;
    const int index = triangle_of(hit);
    const Mesh_Triangle& triangle = data.Triangles[index];
    if (const auto& normals = data.Surfaces[index].Normals) {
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
    const int triangle = triangle_of(hit);
    const Vector_Triple corners = vectors_at(data.Vertices, data.Triangles[triangle].Corners);
    const Vector point = to_object_space(hit.IPoint, mesh.Trans);
    UV_Vect uv;
    for (int i = 0; i < 3; ++i) {
        const Vector away = towards_opposite_edge(corners[i], corners[(i + 1) % 3], corners[(i + 2) % 3]);
        uv = uv + (1 - dot(point - corners[i], away)) * data.UV_Coords[data.Surfaces[triangle].UVs[i]];
    }
    return uv;
}

void Collect_Mesh_Textures(const Mesh& mesh, const Intersection& hit, Weighted_Textures& textures)
{
    if (const Texture* texture = mesh.texture_of_part(mesh.Data->Surfaces[triangle_of(hit)].Texture_Index))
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
    .Counters = &mesh_counters,
};

} // namespace

constinit const Method_Table Mesh_Methods = method_table<MESH_METHODS>();

} // namespace halcyra
