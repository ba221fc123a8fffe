#include "geometry/bounding_tree.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <optional>

namespace halcyra {
namespace {

/// A run of nodes this short always becomes one node.
constexpr std::size_t BUNCH_SIZE = 4;

/// What a split must save, in tests of the whole run's box.
constexpr std::size_t SPLIT_OVERHEAD = 3;

double half_area(const Extent& extent)
{
    const auto [x, y, z] = extent.lengths();
    return x * (y + z) + y * z;
}

/// Integers that are in the order of the reals.
std::uint32_t ordered_bits(float value)
{
    constexpr std::uint32_t SIGN = 1U << 31;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return value < 0 ? ~bits : bits | SIGN;
}

/// The parent of the nodes from `first` to the end of the list.
BBox_Tree_Node node_over(const BBox_Node_List& nodes, std::size_t first)
{
    BBox_Tree_Node parent{.BBox = {}, .Index = static_cast<std::uint32_t>(first)};
    Extent extent;
    for (const BBox_Tree_Node& child : std::span(nodes).subspan(first)) {
        extent.include(child.BBox.extent());
        ++parent.Entries;
        parent.Infinite |= child.Infinite;
    }
    parent.BBox = make_bbox(extent);
    return parent;
}

/// One pass of the build: it splits a level's nodes into runs, moves each run into the tree and makes it a parent.
/// The nodes are sorted once along each axis, and every split keeps the three orders, so no run is sorted again.
class Grouping {
public:
    Grouping(const BBox_Node_List& level_nodes, BBox_Node_List& tree_nodes)
        : level(level_nodes), tree(tree_nodes), tail_areas(level.size()), goes_left(level.size()), spare(level.size())
    {
        for (const Axis axis : AXES)
            orders[axis] = sorted_by_centre(axis);
    }

    BBox_Node_List parents() &&
    {
        sort_and_split(0, level.size());
        return std::move(next_level);
    }

private:
    using Order = Tracked_Vector<std::uint32_t, "bounding boxes">;
    using Run = std::span<std::uint32_t>;

    Order sorted_by_centre(Axis axis)
    {
        Tracked_Vector<std::uint32_t, "bounding boxes"> keys(level.size());
        for (std::size_t i = 0; i < level.size(); ++i) {
            const BBox& box = level[i].BBox;
            keys[i] = ordered_bits(static_cast<float>(2 * box.lower()[axis] + widened(box.Lengths)[axis]));
        }
        Order order(level.size());
        std::iota(order.begin(), order.end(), 0);

        // A stable counting sort by each byte, the least significant first.
        for (int shift = 0; shift < 32; shift += 8) {
            std::array<std::uint32_t, 256> places{};
            for (const std::uint32_t key : keys)
                ++places[key >> shift & 0xff];
            std::exclusive_scan(places.begin(), places.end(), places.begin(), 0U);
            for (const std::uint32_t node : order)
                spare[places[keys[node] >> shift & 0xff]++] = node;
            order.swap(spare);
        }
        return order;
    }

    Run run_along(Axis axis, std::size_t first, std::size_t size) { return Run(orders[axis]).subspan(first, size); }

    void sort_and_split(std::size_t first, std::size_t size)
    {
        Extent extent;
        for (const std::uint32_t node : run_along(X, first, size))
            extent.include(level[node].BBox.extent());
        const Axis axis = longest_axis(extent);
        const Run run = run_along(axis, first, size);

        const auto left_size = size > BUNCH_SIZE ? cheapest_split(run) : std::nullopt;
        if (!left_size) {
            make_parent(run);
            return;
        }
        for (std::size_t i = 0; i < size; ++i)
            goes_left[run[i]] = i < *left_size;
        for (const Axis other : AXES)
            if (other != axis)
                partition(run_along(other, first, size));
        sort_and_split(first, *left_size);
        sort_and_split(first + *left_size, size - *left_size);
    }

    /// How many nodes go to the left, if any split pays. A part costs its number of nodes times the area of its box,
    /// which is in proportion to the chance that a ray meets it.
    std::optional<std::size_t> cheapest_split(Run run)
    {
        Extent tail;
        for (std::size_t i = run.size(); i-- > 0;) {
            tail.include(level[run[i]].BBox.extent());
            tail_areas[i] = half_area(tail);
        }

        std::optional<std::size_t> split;
        double least_cost = tail_areas[0] * static_cast<double>(run.size() - SPLIT_OVERHEAD);
        Extent head;
        for (std::size_t left = 1; left < run.size(); ++left) {
            head.include(level[run[left - 1]].BBox.extent());
            const double cost =
                tail_areas[left] * static_cast<double>(run.size() - left) + half_area(head) * static_cast<double>(left);
            if (cost < least_cost) {
                least_cost = cost;
                split = left;
            }
        }
        return split;
    }

    /// A stable partition by goes_left, with neither an allocation nor a branch.
    void partition(Run run)
    {
        std::size_t left = 0, right = 0;
        for (const std::uint32_t node : run) {
            run[left] = spare[right] = node;
            left += goes_left[node];
            right += 1 - goes_left[node];
        }
        std::copy_n(spare.begin(), right, run.subspan(left).begin());
    }

    void make_parent(Run run)
    {
        // A parent of one would only repeat its child's box test.
        if (run.size() == 1) {
            next_level.push_back(level[run.front()]);
            return;
        }
        const std::size_t first = tree.size();
        for (const std::uint32_t node : run)
            tree.push_back(level[node]);
        next_level.push_back(node_over(tree, first));
    }

    const BBox_Node_List& level;
    BBox_Node_List& tree;
    BBox_Node_List next_level;
    std::array<Order, 3> orders;
    Tracked_Vector<double, "bounding boxes"> tail_areas;
    Tracked_Vector<std::uint8_t, "bounding boxes"> goes_left;
    Order spare;
};

/// Groups level upon level until one node is left. Returns where that node's children, the last in the list, begin.
std::size_t append_finite_nodes(BBox_Node_List level, BBox_Node_List& tree)
{
    if (level.size() == 1) {
        tree.push_back(level.front());
        return tree.size() - 1;
    }
    while (level.size() > 1)
        level = Grouping(level, tree).parents();
    return level.front().Index;
}

} // namespace

BBox_Tree Build_BBox_Tree(BBox_Node_List leaves)
{
    if (leaves.empty())
        return {};

    BBox_Node_List nodes;
    nodes.reserve(2 * leaves.size() + 1);
    for (BBox_Tree_Node& leaf : leaves) {
        // A box that has overflowed could be neither sorted nor tested.
        if (!is_finite(leaf.BBox.upper()))
            leaf = {.BBox = HUGE_BBOX, .Index = leaf.Index, .Infinite = true};
        if (leaf.Infinite)
            nodes.push_back(leaf);
    }
    std::erase_if(leaves, [](const BBox_Tree_Node& leaf) { return leaf.Infinite; });

    const BBox_Tree_Node over_infinite = node_over(nodes, 0);
    std::size_t first_root_child = 0;
    if (!leaves.empty()) {
        first_root_child = append_finite_nodes(std::move(leaves), nodes);
        if (over_infinite.Entries > 0)
            nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(first_root_child), over_infinite);
    }
    nodes.push_back(node_over(nodes, first_root_child));
    return {std::move(nodes)};
}

Queue_Room& Search_Room::enlarged_room(std::size_t level)
{
    constexpr std::size_t FIRST_CAPACITY = 256;
    Queue_Room& room = level < BBox_Queue.levels.size() ? BBox_Queue.levels[level] : BBox_Queue.levels.emplace_back();
    room.resize(std::max(2 * room.size(), FIRST_CAPACITY));
    return room;
}

void Free_BBox_Queue()
{
    BBox_Queue = {};
}

} // namespace halcyra
