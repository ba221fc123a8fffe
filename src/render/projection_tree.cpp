#include "render/projection_tree.h"

#include <bit>
#include <climits>
#include <optional>

namespace halcyra {
namespace {

constexpr std::size_t NODE_CAPACITY = Project_Tree_Node::CAPACITY;

using Node_List = decltype(Projection_Tree::nodes);

/// With more, too few rays would share the cost of pruning.
constexpr int MOST_TILES_A_SIDE = 64;

/// The pruned trees together may be this many times as large as the whole one.
constexpr std::size_t PRUNED_TREES_SHARE = 12;

Rectangle united(const Rectangle& a, const Rectangle& b)
{
    return {{std::min(a.x.low, b.x.low), std::max(a.x.high, b.x.high)},
            {std::min(a.y.low, b.y.low), std::max(a.y.high, b.y.high)}};
}

Projection_Branch add_node(Node_List& nodes, std::span<const Projection_Branch> children)
{
    Projection_Branch parent{EMPTY_RECTANGLE, {static_cast<std::uint32_t>(nodes.size()), false}, GREATEST_DEPTH_CODE};
    Project_Tree_Node& node = nodes.emplace_back();
    for (const auto& [rectangle, target, nearest] : children) {
        parent.rectangle = united(parent.rectangle, rectangle);
        parent.nearest = std::min(parent.nearest, nearest);
        const std::size_t i = node.size++;
        node.nearest[i] = nearest;
        node.x_low[i] = rectangle.x.low;
        node.x_high[i] = rectangle.x.high;
        node.y_low[i] = rectangle.y.low;
        node.y_high[i] = rectangle.y.high;
        node.targets[i] = target;
        node.leaf_lanes |= std::uint64_t{target.is_leaf} << CHAR_BIT * i;
    }
    return parent;
}

/// Shares the pending branches from `first` on evenly among new nodes, until no more than `most` are left.
void group_pending(Node_List& nodes, Pending_Branches& pending, std::size_t first, std::size_t most)
{
    while (pending.size() - first > most) {
        const auto members = std::span(pending).subspan(first);
        const std::size_t parts = (members.size() + NODE_CAPACITY - 1) / NODE_CAPACITY;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t begin = members.size() * part / parts, end = members.size() * (part + 1) / parts;
            members[part] = add_node(nodes, members.subspan(begin, end - begin));
        }
        pending.resize(first + parts);
    }
}

/// Puts all that is pending under a few nodes, at least one. Testing them all is quicker than another level would be.
Node_Run add_top(Node_List& nodes, Pending_Branches& pending)
{
    group_pending(nodes, pending, 0, NODE_CAPACITY * NODE_CAPACITY);
    Node_Run top{static_cast<std::uint32_t>(nodes.size())};
    for (std::span rest = pending; top.size == 0 || !rest.empty(); ++top.size) {
        const auto children = rest.first(std::min(rest.size(), NODE_CAPACITY));
        add_node(nodes, children);
        rest = rest.subspan(children.size());
    }
    pending.clear();
    return top;
}

/// `count` tiles across the range, and one to either side of it.
Tiling tiling_around(const Grid_Range& range, int count)
{
    const int width = std::max(range.high - range.low, 0) / count + 1;
    return Tiling(range.low - width, width, count + 2);
}

/// Whether a walk passes over the branches that lie deeper than a reach. Where every ray reaches without end, none
/// does, and the walk leaves the depths untested.
enum class Depth_Test : bool { None, Reach };

/// An area with each of its bounds in every lane, to be compared with the rectangles of a node at once, and the depth
/// beyond which no branch is wanted.
template <Depth_Test test>
struct Area_Lanes {
    using Lanes = Project_Tree_Node::Lanes;
    Lanes x_low, x_high, y_low, y_high;
    Lanes reach;

    Area_Lanes(const Rectangle& area, Depth_Code deepest)
        : x_low(Lanes{} + area.x.low), x_high(Lanes{} + area.x.high), y_low(Lanes{} + area.y.low),
          y_high(Lanes{} + area.y.high), reach(test == Depth_Test::Reach ? Lanes{} + deepest : Lanes{})
    {
    }
};

/// The children of a node whose rectangles meet an area, in their order.
class Children_Meeting {
public:
    template <Depth_Test test>
    Children_Meeting(const Project_Tree_Node& node, const Area_Lanes<test>& area)
    {
        using Bytes [[gnu::vector_size(NODE_CAPACITY)]] = std::uint8_t;
        static_assert(std::endian::native == std::endian::little);
        auto apart = (area.x_high < node.x_low) | (area.x_low > node.x_high) //
            | (area.y_high < node.y_low) | (area.y_low > node.y_high);
        if constexpr (test == Depth_Test::Reach)
            apart |= node.nearest > area.reach;
        met = std::bit_cast<std::uint64_t>(__builtin_convertvector(~apart & 1, Bytes));
    }

    /// The leaves among them, and the inner nodes.
    std::uint64_t leaves(const Project_Tree_Node& node) const { return met & node.leaf_lanes; }
    std::uint64_t inner(const Project_Tree_Node& node) const { return met & ~node.leaf_lanes; }

private:
    std::uint64_t met; ///< a byte for each child
};

/// The children in a byte mask of them, in their order.
template <class Take>
[[gnu::always_inline]] inline void for_each_child(std::uint64_t children, const Take& take)
{
    for (; children != 0; children &= children - 1)
        take(static_cast<unsigned>(std::countr_zero(children)) / CHAR_BIT);
}

/// Calls `take(node, child)` for each leaf below a run of nodes whose rectangles meet an area and that come no deeper
/// than `reach`, in the order in which the tree is walked: level by level.
template <Depth_Test test, class Take>
[[gnu::always_inline]] inline void leaves_meeting(const Node_List& nodes, Node_Run top, const Rectangle& area,
                                                  Depth_Code reach, Buffer_Counters counters, Inner_Scratch& scratch,
                                                  const Take& take)
{
    Search_Queue<In_Order_Added, Inner_Scratch> queue(scratch);
    std::size_t leaf_count = 0, tests = 0;
    const Area_Lanes<test> lanes(area, reach);
    const auto search = [&](std::uint32_t index) __attribute__((always_inline))
    {
        const Project_Tree_Node& node = nodes[index];
        queue.reserve(NODE_CAPACITY);
        tests += node.size;
        const Children_Meeting children(node, lanes);
        for_each_child(children.leaves(node), [&](std::size_t child) {
            ++leaf_count;
            take(node, child);
        });
        for_each_child(children.inner(node), [&](std::size_t child) { queue.add_reserved(node.targets[child].index); });
    };
    // The walk starts from the nodes of the top, where they stand.
    for (std::uint32_t node = top.first; node < top.first + top.size; ++node)
        search(node);
    traverse(
        queue, [&]() __attribute__((always_inline)) { return queue.has_next(); }, search);
    count(counters.tests, tests);
    count(counters.hits, queue.held() + leaf_count);
}

[[gnu::noinline]] Node_Run pruned_to(Projection_Tree& tree, const Rectangle& area, Buffer_Counters counters)
{
    Inner_Scratch scratch;
    leaves_meeting<Depth_Test::None>(
        tree.nodes, tree.top, area, GREATEST_DEPTH_CODE, counters, scratch,
        [&](const Project_Tree_Node& node, std::size_t child) { tree.pending.push_back(node.child(child)); });
    return add_top(tree.nodes, tree.pending);
}

/// The top of a tree that holds all the leaves that cover a point.
[[gnu::always_inline]] inline Node_Run top_near(Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                                                Buffer_Counters counters)
{
    const int column = tree.columns.tile_of(x), row = tree.rows.tile_of(y);
    Node_Run& top = tree.tile_tops[row * tree.columns.count() + column];
    if (top.size == 0) {
        const bool has_room = tree.nodes.size() < PRUNED_TREES_SHARE * tree.top.first;
        top = has_room ? pruned_to(tree, {tree.columns.range_of(column), tree.rows.range_of(row)}, counters) : tree.top;
    }
    return top;
}

} // namespace

Tiling::Tiling(int from, int width, int count)
    : start(from), width_less_one(static_cast<std::uint16_t>(width - 1)), tiles(static_cast<std::uint8_t>(count))
{
    // The reciprocal is too large by less than 1 / 2^shift, which times an offset below 2^17 stays under 1 / width:
    // too little to carry the product past the next multiple of 2^shift.
    shift = static_cast<std::uint8_t>(17 + std::bit_width(width_less_one));
    reciprocal = static_cast<std::uint32_t>(((std::uint64_t{1} << shift) + width - 1) / width);
}

Grid_Range Tiling::range_of(int tile) const
{
    const int width = width_less_one + 1;
    return {tile == 0 ? Grid_Range{}.low : to_integer<Grid_Coordinate>(start + tile * width),
            tile == tiles - 1 ? Grid_Range{}.high : to_integer<Grid_Coordinate>(start + (tile + 1) * width - 1)};
}

void Projection_Tree_Builder::add_leaf(const Rectangle& rectangle, Depth_Code nearest, std::uint32_t scene_node)
{
    pending.push_back({rectangle, {scene_node, true}, nearest});
    ++leaf_count;
    if (rectangle != Rectangle{})
        bounded_area = united(bounded_area, rectangle);
}

std::size_t Projection_Tree_Builder::open_group() const
{
    return pending.size();
}

void Projection_Tree_Builder::close_group(std::size_t group)
{
    group_pending(tree.nodes, pending, group, NODE_CAPACITY / 2);
}

Projection_Tree Projection_Tree_Builder::finish() &&
{
    tree.top = add_top(tree.nodes, pending);
    const int tiles_a_side = std::clamp(to_integer(std::sqrt(leaf_count)), 1, MOST_TILES_A_SIDE);
    tree.columns = tiling_around(bounded_area.x, tiles_a_side);
    tree.rows = tiling_around(bounded_area.y, tiles_a_side);
    tree.tile_tops.resize(static_cast<std::size_t>(tree.columns.count()) * tree.rows.count());
    return std::move(tree);
}

Overflow_Rooms<std::uint32_t, "vista/light buffer node queue"> inner_overflow;

void Projection_Tree::reset_tile_tops()
{
    nodes.resize(top.first + top.size);
    std::ranges::fill(tile_tops, Node_Run{});
}

namespace {

/// What a search among the leaves of a buffer's tree works with: the inner nodes that its walk has still to visit, and
/// the leaves whose boxes the ray meets, nearest first.
struct Near_Search_Scratch {
    Inner_Scratch walk;
    Queue_Scratch met;
};

template <Depth_Test test>
void search_near(Hit_Search& search, Projection_Tree& tree, const Grid_Point& point, Buffer_Counters counters)
{
    // The ray meets a leaf's box or not, whatever the other leaves, so the boxes are tested as the leaves are met.
    const Ray_Lanes<1> ray(init_ray_info(search.ray));
    const double limit = search.limit;
    Near_Search_Scratch scratch;
    Search_Queue<Nearest_First> met(scratch.met);
    Box_Test_Counts counts;
    const auto [x, y, reach] = point;
    leaves_meeting<test>(tree.nodes, top_near(tree, x, y, counters), {{x, x}, {y, y}}, reach, counters, scratch.walk,
                         [&](const Project_Tree_Node& node, std::size_t child) {
                             take_if_hit(scene_tree.Nodes[node.targets[child].index], ray, limit, counts,
                                         [&](Queue_Entry entry) { met.add(entry); });
                         });
    counts.report();
    traverse(
        met, [&]() __attribute__((always_inline)) { return met.has_next(search.limit); },
        [&](Queue_Entry next) __attribute__((always_inline)) { search.test(scene_tree.object(*next.Node)); });
}

} // namespace

void intersect_projection_tree(Hit_Search& search, Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                               Buffer_Counters counters)
{
    search_near<Depth_Test::None>(search, tree, {x, y, GREATEST_DEPTH_CODE}, counters);
}

void intersect_projection_tree(Hit_Search& search, Projection_Tree& tree, const Grid_Point& point,
                               Buffer_Counters counters)
{
    search_near<Depth_Test::Reach>(search, tree, point, counters);
}

} // namespace halcyra
