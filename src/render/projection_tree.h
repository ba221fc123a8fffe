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

/// Narrow, so that one instruction compares eight. What lies beyond its range counts as lying at the limit.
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

struct Projection_Target {
    std::uint32_t index : 31; ///< of a node of the same tree or, for a leaf, of the scene tree
    std::uint32_t is_leaf : 1;
};

/// A leaf or a subtree, and what it covers.
struct Projection_Branch {
    Rectangle rectangle;
    Projection_Target target;
};

/// An inner node. It holds the rectangles of its children side by side, so that a point is tested against all at once.
struct Project_Tree_Node {
    static constexpr std::size_t CAPACITY = 8;
    using Lanes [[gnu::vector_size(CAPACITY * sizeof(Grid_Coordinate))]] = Grid_Coordinate;

    // The rectangles beyond `size` are empty.
    Lanes x_low = Lanes{} + 1, x_high{}, y_low{}, y_high{};
    std::array<Projection_Target, CAPACITY> targets{};
    std::size_t size = 0;

    Projection_Branch child(std::size_t i) const
    {
        return {{{x_low[i], x_high[i]}, {y_low[i], y_high[i]}}, targets[i]};
    }
};

struct Projection_Tree {
    Tracked_Vector<Project_Tree_Node, "projection tree node"> nodes; ///< the root comes last
};

/// Builds trees from their leaves up, and keeps its room from one tree to the next.
class Projection_Tree_Builder {
public:
    void add_leaf(const Rectangle& rectangle, std::uint32_t scene_node)
    {
        pending.push_back({rectangle, {scene_node, true}});
    }

    /// What is added between these two goes under nodes of its own, unless it is too little to be worth one.
    std::size_t open_group() const { return pending.size(); }
    void close_group(std::size_t group);

    /// The tree of all that was added since the last call. It lasts until the next.
    const Projection_Tree& finish();

private:
    Projection_Branch add_node(std::span<const Projection_Branch> children);

    Projection_Tree tree;
    Tracked_Vector<Projection_Branch, "temporary tree entry"> pending;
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
            builder.add_leaf(*rectangle, static_cast<std::uint32_t>(&node - scene_tree.Nodes.data()));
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

/// Searches among the objects whose rectangles hold (x, y).
void intersect_projection_tree(Hit_Search& search, const Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                               Buffer_Counters counters);

/// Frees the room that searches have grown, at the end of a frame.
void Destroy_Node_Queue();

} // namespace halcyra
