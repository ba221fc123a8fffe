#include "render/projection_tree.h"

#include <bit>
#include <climits>
#include <ranges>

namespace halcyra {
namespace {

constexpr std::size_t NODE_CAPACITY = Project_Tree_Node::CAPACITY;

Grid_Range united(const Grid_Range& a, const Grid_Range& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

/// The lowest bit of byte i is set when the rectangle of child i holds the point.
std::uint64_t covering_children(const Project_Tree_Node& node, Grid_Coordinate x, Grid_Coordinate y)
{
    using Bytes [[gnu::vector_size(NODE_CAPACITY)]] = std::uint8_t;
    static_assert(std::endian::native == std::endian::little);
    const auto outside = (x < node.x_low) | (x > node.x_high) | (y < node.y_low) | (y > node.y_high);
    return std::bit_cast<std::uint64_t>(__builtin_convertvector(~outside & 1, Bytes));
}

/// Kept from ray to ray. A search is done with it before any object is tested.
struct Search_Lists {
    Tracked_Vector<std::uint32_t, "vista/light buffer node queue"> inner, leaves;
} Node_Queue;

/// The leaves that cover a point, as indices into the scene tree. The tree is walked level by level, so that fetches
/// from memory overlap.
std::span<const std::uint32_t> covering_leaves(const Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                                               Buffer_Counters counters)
{
    auto& [inner, leaves] = Node_Queue;
    std::size_t inner_count = 0, leaf_count = 0, tests = 0;
    for (std::size_t index = tree.nodes.size() - 1, next = 0;; index = inner[next++]) {
        if (const std::size_t needed = inner_count + leaf_count + NODE_CAPACITY; needed > inner.size()) {
            inner.resize(2 * needed);
            leaves.resize(2 * needed);
        }
        const Project_Tree_Node& node = tree.nodes[index];
        tests += node.size;
        for (std::uint64_t covering = covering_children(node, x, y); covering != 0; covering &= covering - 1) {
            // Writing to both lists and lengthening one spares a branch that would be a toss-up.
            const Projection_Target target = node.targets[std::countr_zero(covering) / CHAR_BIT];
            inner[inner_count] = leaves[leaf_count] = target.index;
            inner_count += !target.is_leaf;
            leaf_count += target.is_leaf;
        }
        if (next == inner_count)
            break;
    }
    count(counters.tests, tests);
    count(counters.hits, inner_count + leaf_count);
    return std::span(leaves).first(leaf_count);
}

} // namespace

Projection_Branch Projection_Tree_Builder::add_node(std::span<const Projection_Branch> children)
{
    Projection_Branch parent{children.front().rectangle, {static_cast<std::uint32_t>(tree.nodes.size()), false}};
    Project_Tree_Node& node = tree.nodes.emplace_back();
    for (const auto& [rectangle, target] : children) {
        parent.rectangle = {united(parent.rectangle.x, rectangle.x), united(parent.rectangle.y, rectangle.y)};
        const std::size_t i = node.size++;
        node.x_low[i] = rectangle.x.low;
        node.x_high[i] = rectangle.x.high;
        node.y_low[i] = rectangle.y.low;
        node.y_high[i] = rectangle.y.high;
        node.targets[i] = target;
    }
    return parent;
}

void Projection_Tree_Builder::close_group(std::size_t group)
{
    while (pending.size() - group > NODE_CAPACITY / 2) {
        const auto members = std::span(pending).subspan(group);
        const std::size_t parts = (members.size() + NODE_CAPACITY - 1) / NODE_CAPACITY;
        for (std::size_t part = 0; part < parts; ++part) {
            const std::size_t first = members.size() * part / parts, end = members.size() * (part + 1) / parts;
            members[part] = add_node(members.subspan(first, end - first));
        }
        pending.resize(group + parts);
    }
}

const Projection_Tree& Projection_Tree_Builder::finish()
{
    close_group(0);
    if (pending.size() > 1 || (pending.size() == 1 && pending.front().target.is_leaf))
        add_node(pending);
    std::swap(tree, finished);
    tree.nodes.clear();
    pending.clear();
    return finished;
}

[[gnu::flatten]] void intersect_projection_tree(Hit_Search& search, const Projection_Tree& tree, Grid_Coordinate x,
                                                Grid_Coordinate y, Buffer_Counters counters)
{
    if (tree.nodes.empty())
        return;
    const auto scene_node = [](std::uint32_t index) -> const BBox_Tree_Node& { return scene_tree.Nodes[index]; };
    Priority_Queue queue;
    enqueue_if_hit(queue, std::views::transform(covering_leaves(tree, x, y, counters), scene_node),
                   init_ray_info(search.ray), search.limit);
    while (!queue.empty() && queue.least_depth() <= search.limit)
        search.test(scene_tree.object(queue.take_nearest()));
}

void Destroy_Node_Queue()
{
    Node_Queue = {};
}

} // namespace halcyra
