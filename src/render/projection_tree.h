// The scene's bounding tree as it is seen from one point: every node is a rectangle, and a ray from that point needs to
// meet only the objects whose rectangles hold its own position. Light buffers and the vista buffer are such trees.
#pragma once

#include "core/counters.h"
#include "core/owners.h"
#include "geometry/scene_tree.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace halcyra {

/// Narrow, so that four nodes share a cache line. What lies beyond its range counts as lying at the limit.
using Grid_Coordinate = std::int16_t;

/// Both bounds belong to it.
struct Grid_Range {
    Grid_Coordinate low = std::numeric_limits<Grid_Coordinate>::min();
    Grid_Coordinate high = std::numeric_limits<Grid_Coordinate>::max();

    bool contains(Grid_Coordinate value) const { return (value >= low) & (value <= high); }
};

/// By default it covers everything.
struct Rectangle {
    Grid_Range x, y;
};

struct Project_Tree_Node {
    Rectangle rectangle;
    std::uint32_t index = 0;       ///< of an inner node's first child, or of a leaf's node in the scene tree
    std::uint32_t child_count = 0; ///< 0 for a leaf, and never 1

    bool is_leaf() const { return child_count == 0; }
};

struct Projection_Tree {
    Tracked_Vector<Project_Tree_Node, "projection tree node"> nodes; ///< siblings are adjacent; the root comes last

    /// The root, or nothing for an empty tree.
    std::span<const Project_Tree_Node> top() const { return std::span(nodes).last(nodes.empty() ? 0 : 1); }
    std::span<const Project_Tree_Node> children(const Project_Tree_Node& node) const
    {
        return {nodes.data() + node.index, node.child_count};
    }
};

/// Builds trees from their leaves up, and keeps its room from one tree to the next.
class Projection_Tree_Builder {
public:
    void add_leaf(const Project_Tree_Node& leaf) { pending.push_back(leaf); }

    /// What is added between these two becomes one node. A group of one stands for itself, and an empty one vanishes.
    std::size_t open_group() const { return pending.size(); }
    void close_group(std::size_t group);

    /// The tree of all that was added since the last call. It lasts until the next.
    const Projection_Tree& finish();

private:
    Projection_Tree tree;
    Tracked_Vector<Project_Tree_Node, "temporary tree entry"> pending;
    Projection_Tree finished;
};

/// Adds a subtree of the scene tree as `view` sees it: `view.may_see(node)` rules out whole boxes, and
/// `view.project(leaf)` gives a leaf's rectangle, or none.
template <class View>
void project_scene_node(Projection_Tree_Builder& builder, const BBox_Tree_Node& node, const View& view)
{
    if (!view.may_see(node))
        return;
    if (node.is_leaf()) {
        if (const std::optional<Rectangle> rectangle = view.project(node))
            builder.add_leaf({*rectangle, static_cast<std::uint32_t>(&node - scene_tree.Nodes.data())});
        return;
    }
    const std::size_t group = builder.open_group();
    for (const BBox_Tree_Node& child : scene_tree.children(node))
        project_scene_node(builder, child, view);
    builder.close_group(group);
}

/// The counters of rectangle tests, and of those that passed.
struct Buffer_Counters {
    Counter tests, hits;
};

/// The nearest hit before `limit` among the objects whose rectangles hold (x, y).
std::optional<Scene_Hit> intersect_projection_tree(const Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                                                   const Ray& ray, double limit, const Buffer_Counters& counters);

/// Frees the room that searches have grown, at the end of a frame.
void Destroy_Node_Queue();

} // namespace halcyra
