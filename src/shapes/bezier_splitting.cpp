/*
 * Halves a net into pieces that are flat or have used up their steps, and tests each final piece
 * as two triangles. The splitting either is done once into a tree that rays walk, or is repeated
 * for each ray; both routes share the rules for when and how to split, so they reach the same
 * facets. Bounding spheres prune both, because a Bezier surface stays within the convex hull of
 * its control points.
 */
#include "shapes/bezier_splitting.h"

#include "shapes/bicubic_patch.h"

namespace halcyra {
namespace {

using Net = Bezier_Net<Vector>;
using Piece = Sub_Patch<Net>;

constexpr double LEAST_DEPTH = 1e-5;
constexpr double PARALLEL_TOLERANCE = 1e-10;

/// Triangles overlap by this share of their size, so that no ray slips between two of them.
constexpr double EDGE_TOLERANCE = 1e-10;

/// The most halvings, in both directions together, for which a tree is kept: some 13 MB.
constexpr int MAX_TREE_STEPS = 16;

Net_Sphere Net_Bounding_Sphere(const Net& net)
{
    Net_Sphere sphere{{}, 0};
    for (const auto& row : net)
        for (const Vector& point : row)
            sphere.Centre += point;
    // The mean of the 16 points is a cheap centre, not that of the least sphere; the radius found
    // next still takes in all of them.
    sphere.Centre /= sqr(MAX_BEZIER_ORDER);
    for (const auto& row : net)
        for (const Vector& point : row)
            sphere.Radius2 = std::max(sphere.Radius2, length_squared(point - sphere.Centre));
    return sphere;
}

bool reaches(const Line& line, const Net_Sphere& sphere)
{
    const Vector to_centre = sphere.Centre - line.Initial;
    const Vector nearest = std::max(0.0, dot(to_centre, line.Direction)) * line.Direction;
    // A sphere behind the start counts only if the start lies in it: with the centre 5 behind and
    // radius 2, nearest stays at zero and 25 - 4 is too much. An infinite radius would pass the
    // comparison, hence the second test.
    return length_squared(to_centre - nearest) - sphere.Radius2 <= EPSILON && std::isfinite(sphere.Radius2);
}

/// Whether all control points lie closer than `flatness` to the plane through three different corners, if there is one.
bool Net_Is_Flat(const Net& net, double flatness)
{
    if (flatness <= 0)
        return false;
    const Vector& first = net[0][0];
    // A side that has shrunk to a point is replaced by the diagonal. If both have, the cross
    // product is zero and the net counts as not flat.
    const auto side_to = [&](const Vector& corner) {
        return (length(corner - first) < EPSILON ? net[3][3] : corner) - first;
    };
    const Vector normal = cross(side_to(net[0][3]), side_to(net[3][0]));
    const double size = length(normal);
    // The normal is not of unit length, so the flatness is scaled by its length instead of
    // dividing by what may be zero.
    const auto is_near = [&](const Vector& point) { return std::abs(dot(normal, point - first)) < flatness * size; };
    return size >= EPSILON
        && std::ranges::all_of(net, [&](const auto& row) { return std::ranges::all_of(row, is_near); });
}

bool is_final(const Piece& piece, const Splitting_Limits& limits, int level)
{
    // Each level halves every direction that has steps left. With 3 steps in u and 1 in v, level 0
    // makes four parts, levels 1 and 2 make two each, and the 16 pieces at level 3 are final.
    return level >= std::max(limits.U_Steps, limits.V_Steps) || Net_Is_Flat(piece.net, limits.Flatness);
}

/// Visits the two or four parts of a piece that is not final.
template <class Visitor>
void for_each_part(const Piece& piece, const Splitting_Limits& limits, int level, const Visitor& visit)
{
    const bool along_u = level < limits.U_Steps, along_v = level < limits.V_Steps;
    for (const Piece& half : halves(piece, along_u ? ALONG_U : ALONG_V))
        if (along_u && along_v)
            std::ranges::for_each(halves(half, ALONG_V), visit);
        else
            visit(half);
}

Bezier_Facet facet_of(const Piece& piece)
{
    return {{piece.net[0][0], piece.net[0][3], piece.net[3][3], piece.net[3][0]}, piece.box};
}

// Must keep the order of the corners in facet_of, since test_triangle uses one index for both.
std::array<UV_Vect, 4> corner_parameters(const Bezier_Facet& facet)
{
    const auto& [u, v] = facet.Box;
    return {{{u.low, v.low}, {u.low, v.high}, {u.high, v.high}, {u.high, v.low}}};
}

void add_subtree(Bezier_Tree& tree, const Piece& piece, const Splitting_Limits& limits, int level)
{
    // Kept as an index, because the nodes added below may move the vector's storage.
    const std::size_t root = tree.Nodes.size();
    tree.Nodes.push_back({Net_Bounding_Sphere(piece.net), 0, static_cast<std::uint32_t>(tree.Facets.size())});
    if (is_final(piece, limits, level))
        tree.Facets.push_back(facet_of(piece));
    else
        for_each_part(piece, limits, level, [&](const Piece& part) { add_subtree(tree, part, limits, level + 1); });
    // Known only once the whole subtree is in place. A root with four leaves is node 0 with End 5,
    // and its leaves, nodes 1 to 4, have Ends 2 to 5.
    tree.Nodes[root].End = static_cast<std::uint32_t>(tree.Nodes.size());
}

/// The unit vector along `vector`; the x axis when it is negligible beside the squared size that it might have had.
Vector unit_or_x_axis(const Vector& vector, double full_size_squared)
{
    return length_squared(vector) > sqr(EPSILON) * full_size_squared ? normalised(vector) : Vector{1, 0, 0};
}

Vector surface_normal(const Net& net, const UV_Vect& parameters)
{
    const auto [along_u, along_v] = tangents_at(net, parameters.u, parameters.v);
    const Vector du = along_u[1] - along_u[0], dv = along_v[1] - along_v[0];
    // Judged relative to the tangents, so the size of the patch does not matter. The x axis stands
    // in where they vanish or are parallel.
    return unit_or_x_axis(cross(du, dv), sqr(length_squared(du) + length_squared(dv)));
}

struct Triangle_Hit {
    double depth;
    std::array<double, 3> shares; ///< of the three corners in the point that was hit
};

/// Solves Initial + depth · Direction = a + β (b − a) + γ (c − a) by Cramer's rule.
std::optional<Triangle_Hit> Hit_Patch_Triangle(const Line& line, const Vector& a, const Vector& b, const Vector& c)
{
    const Vector normal = cross(b - a, c - a), to_corner = a - line.Initial;
    const double approach = dot(normal, line.Direction);
    // Equality counts as parallel, so a triangle without area, whose normal is zero, leaves here
    // before the divisions.
    if (sqr(approach) <= sqr(PARALLEL_TOLERANCE) * length_squared(normal))
        return std::nullopt;

    // For a = (0, 0, 1), b = (1, 0, 1), c = (0, 1, 1) and a ray from (0.25, 0.25, 0) along z,
    // moment is (-0.25, 0.25, 0), which gives beta = gamma = 0.25, alpha = 0.5 and depth 1.
    const Vector moment = cross(to_corner, line.Direction) / approach;
    const double beta = dot(moment, c - a), gamma = -dot(moment, b - a), alpha = 1 - beta - gamma;
    const double depth = dot(normal, to_corner) / approach;
    if (alpha >= -EDGE_TOLERANCE && beta >= -EDGE_TOLERANCE && gamma >= -EDGE_TOLERANCE && depth >= LEAST_DEPTH)
        return Triangle_Hit{depth, {alpha, beta, gamma}};
    return std::nullopt;
}

/// One ray against one patch.
struct Facet_Search {
    const Bicubic_Patch& patch;
    const Ray& ray;
    Istack& hits;
    bool found = false;

    void test_triangle(const Bezier_Facet& facet, const std::array<int, 3>& corners)
    {
        const auto& points = facet.Corners;
        const auto hit = Hit_Patch_Triangle(ray, points[corners[0]], points[corners[1]], points[corners[2]]);
        if (!hit)
            return;
        UV_Vect parameters;
        Vector normal;
        for (std::size_t k = 0; k < corners.size(); ++k) {
            // Facet boxes are in parameters of the whole patch, so the normal comes from the whole
            // net, and facets that share a corner agree on it.
            const UV_Vect corner = corner_parameters(facet)[corners[k]];
            parameters = parameters + hit->shares[k] * corner;
            normal += hit->shares[k] * surface_normal(patch.Net.Points, corner);
        }
        push_bicubic_hit(hits, patch, hit->depth, ray.at(hit->depth), unit_or_x_axis(normal, 1), parameters);
        found = true;
    }

    void test_facet(const Bezier_Facet& facet)
    {
        test_triangle(facet, {0, 1, 2});
        test_triangle(facet, {0, 2, 3});
    }

    void walk_tree(const Bezier_Tree& tree)
    {
        // Stepping on by one enters a node's subtree, and jumping to End skips it, so no stack is
        // needed. A leaf is known by having nothing in between.
        for (std::size_t next = 0; next < tree.Nodes.size();) {
            const Bezier_Node& node = tree.Nodes[next++];
            if (!reaches(ray, node.Sphere))
                next = node.End;
            else if (next == node.End)
                test_facet(tree.Facets[node.Facet]);
        }
    }

    void subdivide(const Piece& piece, int level)
    {
        if (!reaches(ray, Net_Bounding_Sphere(piece.net)))
            return;
        if (is_final(piece, patch.Splitting, level))
            test_facet(facet_of(piece));
        else
            for_each_part(piece, patch.Splitting, level, [&](const Piece& part) { subdivide(part, level + 1); });
    }
};

} // namespace

Bezier_Tree Build_Bezier_Tree(const Net& net, const Splitting_Limits& limits)
{
    Bezier_Tree tree;
    // Steps of 8 and 8 still give a tree, of up to 65536 facets; 9 and 8 leave it empty.
    if (limits.U_Steps + limits.V_Steps <= MAX_TREE_STEPS)
        add_subtree(tree, {net}, limits, 0);
    return tree;
}

bool split_patch_intersections(const Bicubic_Patch& patch, const Ray& ray, Istack& hits)
{
    Facet_Search search{patch, ray, hits};
    // A built tree has at least its root, so no nodes means that none was built.
    if (patch.Tree.Nodes.empty())
        search.subdivide({patch.Net.Points}, 0);
    else
        search.walk_tree(patch.Tree);
    return search.found;
}

} // namespace halcyra
