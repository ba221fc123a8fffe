// The scene's bounding tree as it is seen from one point: every node is a rectangle, and a ray from that point needs to
// meet only the objects whose rectangles hold its own position. Light buffers and the vista buffer are such trees.
#pragma once

#include "core/counters.h"
#include "core/owners.h"
#include "geometry/scene_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

namespace halcyra {

/// The frame's room for the inner nodes that the walks of the buffers' trees have still to visit, past their first.
extern Overflow_Rooms<std::uint32_t, "vista/light buffer node queue"> inner_overflow;

/// The inner nodes that a walk has still to visit, for as long as it lasts.
using Inner_Scratch = Search_Scratch<512, inner_overflow>;

/// What lies beyond its range counts as lying at the limit.
using Grid_Coordinate = std::int16_t;

/// Both bounds belong to it.
struct Grid_Range {
    Grid_Coordinate low = std::numeric_limits<Grid_Coordinate>::min();
    Grid_Coordinate high = std::numeric_limits<Grid_Coordinate>::max();

    bool operator==(const Grid_Range&) const = default;
};

/// By default it covers everything.
struct Rectangle {
    Grid_Range x, y;

    bool operator==(const Rectangle&) const = default;
};

constexpr Rectangle EMPTY_RECTANGLE{{Grid_Range{}.high, Grid_Range{}.low}, {Grid_Range{}.high, Grid_Range{}.low}};

struct Projection_Target {
    std::uint32_t index : 31; ///< of a node of the same tree or, for a leaf, of the scene tree
    std::uint32_t is_leaf : 1;
};

/// A depth in as many bits as a grid coordinate, so that a node holds its children's depths in lanes beside their
/// rectangles and tests them alike: the upper half of a float's bits, which for depths of 0 and more are in the order
/// of the depths.
using Depth_Code = std::int16_t;

/// Below every depth, and above every depth.
constexpr Depth_Code LEAST_DEPTH_CODE = std::numeric_limits<Depth_Code>::min();
constexpr Depth_Code GREATEST_DEPTH_CODE = std::numeric_limits<Depth_Code>::max();

/// The upper bits of a float that a code keeps.
constexpr int DEPTH_CODE_SHIFT = 16;

/// The code of a depth or of one below it. A depth below 0, or none, takes the least code.
inline Depth_Code depth_code_below(float depth)
{
    // Adding zero turns −0, whose sign bit would set the code's, into +0.
    return depth >= 0 ? static_cast<Depth_Code>(std::bit_cast<std::uint32_t>(depth + 0.0F) >> DEPTH_CODE_SHIFT)
                      : LEAST_DEPTH_CODE;
}

/// A code above those of all depths up to the size of `depth`, whatever its sign. None takes that of infinity.
inline Depth_Code depth_code_above(double depth)
{
    // The float nearest the size holds every float up to it, so that the next code lies above theirs. The least of the
    // greatest float and none is the greatest float, whose code plus one is that of infinity.
    const auto rounded = static_cast<float>(std::min(double{std::numeric_limits<float>::max()}, std::abs(depth)));
    return static_cast<Depth_Code>((std::bit_cast<std::uint32_t>(rounded) >> DEPTH_CODE_SHIFT) + 1);
}

/// A leaf or a subtree, what it covers, and the code of the least depth of its boxes in the view's own measure, below
/// which no ray meets them.
struct Projection_Branch {
    Rectangle rectangle;
    Projection_Target target;
    Depth_Code nearest = LEAST_DEPTH_CODE;
};

/// Branches not yet under a node.
using Pending_Branches = Tracked_Vector<Projection_Branch, "temporary tree entry">;

/// An inner node. It holds the rectangles of its children side by side, so that a point is tested against all at once.
struct Project_Tree_Node {
    static constexpr std::size_t CAPACITY = 8;
    using Lanes [[gnu::vector_size(CAPACITY * sizeof(Grid_Coordinate))]] = Grid_Coordinate;
    static_assert(sizeof(Depth_Code) == sizeof(Grid_Coordinate));

    // The rectangles beyond `size` are empty.
    Lanes x_low = Lanes{} + EMPTY_RECTANGLE.x.low, x_high = Lanes{} + EMPTY_RECTANGLE.x.high, y_low{}, y_high{};
    Lanes nearest{};
    std::array<Projection_Target, CAPACITY> targets{};
    std::uint32_t size = 0;
    std::uint64_t leaf_lanes = 0; ///< a byte for each child, 1 for a leaf

    Projection_Branch child(std::size_t i) const
    {
        return {{{x_low[i], x_high[i]}, {y_low[i], y_high[i]}}, targets[i], nearest[i]};
    }
};

/// Cuts one axis into equal tiles. The first and the last reach without end.
class Tiling {
public:
    Tiling() = default;
    /// `count` tiles of `width` from `from` on. Neither the width nor the distance of `from` below the lowest grid
    /// coordinate may exceed 2^16.
    Tiling(int from, int width, int count);

    int count() const { return tiles; }

    /// (position − start) / width by a multiplication and a shift, which give the quotient exactly for every offset
    /// below 2^17, and so for every grid coordinate.
    int tile_of(Grid_Coordinate position) const
    {
        const auto offset = static_cast<std::uint32_t>(std::max(position - start, 0));
        return std::min(static_cast<int>(std::uint64_t{offset} * reciprocal >> shift), tiles - 1);
    }
    Grid_Range range_of(int tile) const;

private:
    int start = 0;
    std::uint32_t reciprocal = 1; ///< ⌈2^shift / width⌉
    std::uint16_t width_less_one = 0;
    std::uint8_t shift = 0, tiles = 1;
};

/// Adjacent nodes, from all of which a search starts.
struct Node_Run {
    std::uint32_t first = 0, size = 0;
};

/// Neighbouring rays go much the same way through a tree. So the first ray in each tile prunes the tree to what reaches
/// that tile, and the others walk only that: the pruned trees are a cache of the frame, kept in the tree's own list of
/// nodes after the whole tree.
struct Projection_Tree {
    /// The whole tree, which ends with its top, and then the pruned ones.
    Tracked_Vector<Project_Tree_Node, "projection tree node"> nodes;
    Node_Run top;

    Tiling columns, rows;
    Tracked_Vector<Node_Run, "projection tree node"> tile_tops; ///< empty until the tile is met
    Pending_Branches pending;                                   ///< the leaves of a tile being pruned

    /// Forgets the pruned trees. Their room is kept.
    void reset_tile_tops();
};

/// Builds a tree from its leaves up.
class Projection_Tree_Builder {
public:
    void add_leaf(const Rectangle& rectangle, Depth_Code nearest, std::uint32_t scene_node);

    /// What is added between these two goes under nodes of its own, unless it is too little to be worth one.
    std::size_t open_group() const;
    void close_group(std::size_t group);

    Projection_Tree finish() &&;

private:
    Projection_Tree tree;
    Pending_Branches pending;
    Rectangle bounded_area = EMPTY_RECTANGLE; ///< around the leaves that do not cover everything
    std::size_t leaf_count = 0;
};

/// Adds a subtree of the scene tree as `view` sees it: `view.may_see(node)` rules out whole boxes,
/// `view.project(leaf)` gives a leaf's rectangle, or none, and `view.nearest(leaf)` the code of the least depth of its
/// box, or of one below that.
template <class View>
void project_scene_node(Projection_Tree_Builder& builder, const BBox_Tree_Node& node, const View& view)
{
    if (!view.may_see(node))
        return;
    if (node.is_leaf()) {
        if (const std::optional<Rectangle> rectangle = view.project(node))
            builder.add_leaf(*rectangle, view.nearest(node),
                             static_cast<std::uint32_t>(&node - scene_tree.Nodes.data()));
        return;
    }
    // The objects of the leaves lie elsewhere in memory, and are fetched together before the first is needed.
    const auto children = scene_tree.children(node);
    for (const BBox_Tree_Node& child : children)
        if (child.is_leaf())
            __builtin_prefetch(&scene_tree.object(child));
    const std::size_t group = builder.open_group();
    for (const BBox_Tree_Node& child : children)
        project_scene_node(builder, child, view);
    builder.close_group(group);
}

/// The whole scene tree as `view` sees it.
template <class View>
Projection_Tree project_scene_tree(const View& view)
{
    Projection_Tree_Builder builder;
    if (!scene_tree.empty())
        project_scene_node(builder, scene_tree.root(), view);
    return std::move(builder).finish();
}

/// The counters of rectangle tests, and of those that passed.
struct Buffer_Counters {
    Counter tests, hits;
};

/// A point of a view's grid, and the code of a depth beyond which a ray through it meets no box that it could enter.
struct Grid_Point {
    Grid_Coordinate x, y;
    Depth_Code reach;
};

/// Searches among the objects whose rectangles hold (x, y).
void intersect_projection_tree(Hit_Search& search, Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                               Buffer_Counters counters);

/// Searches among the objects whose rectangles hold the point, and whose boxes come no deeper than its reach.
void intersect_projection_tree(Hit_Search& search, Projection_Tree& tree, const Grid_Point& point,
                               Buffer_Counters counters);

} // namespace halcyra
