// The radiosity samples of a frame, in a sparse octree of cubes on a power-of-two grid. A sample lies in the smallest
// cell whose extended box, the cell grown by half an edge on every side, holds the sphere in which it may be reused.
#pragma once

#include "core/colour.h"
#include "core/owners.h"
#include "core/vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ranges>

namespace halcyra {

/// One radiosity sample.
struct Octree_Block {
    Vector point;
    float harmonic_mean_distance = 0; ///< of the surfaces seen: how far the sample holds
    float nearest_distance = 0;
    int bounce_depth = 1;
    Vector normal;
    Vector to_nearest; ///< the unit direction of the nearest surface seen
    Colour illuminance;
    std::array<Colour, 3> gradients; ///< of the illuminance, along each axis
};

/// The cell that begins at index · edge − 1e7 on each axis, where edge = 2^(size − 127).
struct Octree_Node_Id {
    std::array<int, 3> index{};
    int size = 0;

    bool operator==(const Octree_Node_Id&) const = default;
};

/// The cell for a sphere; none when it is empty, not finite or reaches below the grid's origin.
std::optional<Octree_Node_Id> Octree_Node_Id_Sphere(const Vector& centre, double radius);

struct Octree_Node {
    Octree_Node_Id id;
    Vector lower, upper;                     ///< the extended box
    std::array<std::uint32_t, 8> children{}; ///< indices into the octree's nodes; 0 for none
    Tracked_Vector<Octree_Block, "octree block"> blocks = {};

    /// Whether the extended box holds `p`: all six comparisons are made, and joined.
    bool holds(const Vector& p) const
    {
        return (p.x >= lower.x) & (p.x < upper.x) & (p.y >= lower.y) & (p.y < upper.y) & (p.z >= lower.z)
            & (p.z < upper.z);
    }
};

struct Octree {
    Tracked_Vector<Octree_Node, "octree node"> nodes; ///< the root comes first
};

void Octree_Insert(Octree& tree, const Octree_Block& block, const Octree_Node_Id& id);

/// Calls `visit` for the samples of a bounce depth that may hold at the point: small cells before those around them,
/// and in a cell the newest first.
template <class Visitor>
void Octree_Visit_Near_Point(const Octree& tree, const Vector& point, int bounce_depth, const Visitor& visit,
                             std::uint32_t start = 0)
{
    if (tree.nodes.empty())
        return;
    const Octree_Node& node = tree.nodes[start];
    for (const std::uint32_t child : node.children)
        if (child != 0 && tree.nodes[child].holds(point))
            Octree_Visit_Near_Point(tree, point, bounce_depth, visit, child);
    for (const Octree_Block& block : node.blocks | std::views::reverse)
        if (block.bounce_depth == bounce_depth)
            visit(block);
}

} // namespace halcyra
