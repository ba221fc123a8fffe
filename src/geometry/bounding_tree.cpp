#include "geometry/bounding_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <optional>
#include <type_traits>

namespace halcyra {
namespace {

/// A run of nodes this short always becomes one node.
constexpr std::size_t BUNCH_SIZE = 4;

/// What a split must save, in tests of the whole run's box.
constexpr std::size_t SPLIT_OVERHEAD = 3;

/// Runs longer than this are split at planes, for sorting them would take long; shorter ones are grouped in order.
constexpr std::size_t SORTED_RUN = 32768;

/// A level this short holds its boxes twice while it is grouped.
constexpr std::size_t CACHED_LEVEL = 1024;

/// The x and y of a vector, read together.
[[gnu::always_inline]] inline Double_Pair widened_xy(const Float_Vector& vector)
{
#if defined(__SSE2__)
    return _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&vector))));
#else
    return Double_Pair{vector.x, vector.y};
#endif
}

/// Where boxes lie, with x and y side by side in lanes, which is how the grouping includes and measures boxes by the
/// thousand.
struct Lane_Extent {
    Double_Pair lower_xy = Double_Pair{} + BOUND_HUGE, upper_xy = Double_Pair{} - BOUND_HUGE;
    double lower_z = BOUND_HUGE, upper_z = -BOUND_HUGE;

    static Lane_Extent of(const BBox& box)
    {
        const Double_Pair lower = widened_xy(box.Lower_Left), lengths = widened_xy(box.Lengths);
        const double z = box.Lower_Left.z;
        return {lower, lower + lengths, z, z + double{box.Lengths.z}};
    }

    [[gnu::always_inline]] void include(const Lane_Extent& other)
    {
        lower_xy = pair_min(lower_xy, other.lower_xy);
        upper_xy = pair_max(upper_xy, other.upper_xy);
        lower_z = std::min(lower_z, other.lower_z);
        upper_z = std::max(upper_z, other.upper_z);
    }

    /// Half the surface of the box, in proportion to the chance that a ray meets it.
    double half_area() const
    {
        const Double_Pair xy = upper_xy - lower_xy;
        const double x = xy[0], y = xy[1], z = upper_z - lower_z;
        return x * (y + z) + y * z;
    }

    Extent extent() const { return {{lower_xy[0], lower_xy[1], lower_z}, {upper_xy[0], upper_xy[1], upper_z}}; }
};

/// What a part of a split costs: its number of nodes times the area of its box.
double part_cost(double half_area, std::size_t nodes)
{
    return half_area * static_cast<double>(nodes);
}

/// A split of a run of parts, and the extents of its two sides.
struct Split {
    std::size_t left_parts, left_nodes;
    Lane_Extent left, right;
};

/// The parts of a run that are single nodes.
struct One_Node_Each {
    std::size_t operator()(std::size_t) const { return 1; }
};

/// Where a run of `parts`, which hold `nodes` nodes in all, splits most cheaply, if any split pays: part `i` spans
/// `extent_of(i)` and holds `nodes_of(i)`. A split costs the sum of its sides' part_cost, and keeping the run together
/// costs as though it had SPLIT_OVERHEAD nodes fewer. `tail_areas` has room for the parts.
template <class Extent_Of, class Nodes_Of>
std::optional<Split> cheapest_split(std::size_t parts, std::size_t nodes, const Extent_Of& extent_of,
                                    const Nodes_Of& nodes_of, std::span<double> tail_areas)
{
    Lane_Extent tail;
    for (std::size_t i = parts; i-- > 0;) {
        tail.include(extent_of(i));
        tail_areas[i] = tail.half_area();
    }

    // Each side of a split of single nodes holds some.
    constexpr bool SINGLE_NODES = std::is_same_v<Nodes_Of, One_Node_Each>;
    std::size_t left_parts = 0, left_nodes = 0;
    double least_cost = part_cost(tail_areas[0], nodes - SPLIT_OVERHEAD);
    Lane_Extent head, left_extent;
    std::size_t head_nodes = 0;
    for (std::size_t left = 1; left < parts; ++left) {
        head.include(extent_of(left - 1));
        if constexpr (SINGLE_NODES)
            head_nodes = left;
        else
            head_nodes += nodes_of(left - 1);
        const double cost = part_cost(tail_areas[left], nodes - head_nodes) + part_cost(head.half_area(), head_nodes);
        if ((SINGLE_NODES || (head_nodes > 0 && head_nodes < nodes)) && cost < least_cost) {
            least_cost = cost;
            left_parts = left;
            if constexpr (!SINGLE_NODES)
                left_nodes = head_nodes;
            left_extent = head;
        }
    }
    if constexpr (SINGLE_NODES)
        left_nodes = left_parts;
    if (left_parts == 0)
        return std::nullopt;
    Lane_Extent right_extent;
    for (std::size_t i = left_parts; i < parts; ++i)
        right_extent.include(extent_of(i));
    return Split{.left_parts = left_parts, .left_nodes = left_nodes, .left = left_extent, .right = right_extent};
}

/// Integers that are in the order of the reals.
std::uint32_t ordered_bits(float value)
{
    constexpr std::uint32_t SIGN = 1U << 31;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    return value < 0 ? ~bits : bits | SIGN;
}

/// A box's corner and lengths along an axis.
using Component = float Float_Vector::*;

Component component(Axis axis)
{
    return axis == X ? &Float_Vector::x : axis == Y ? &Float_Vector::y : &Float_Vector::z;
}

/// Where the centre of a box lies along an axis, doubled.
double doubled_centre(const BBox& box, Component along)
{
    return 2 * double{box.Lower_Left.*along} + double{box.Lengths.*along};
}

/// The parent of the nodes from `first` to the end of the list.
BBox_Tree_Node node_over(const BBox_Node_List& nodes, std::size_t first)
{
    BBox_Tree_Node parent{.BBox = {}, .Index = static_cast<std::uint32_t>(first)};
    Lane_Extent extent;
    for (const BBox_Tree_Node& child : std::span(nodes).subspan(first)) {
        extent.include(Lane_Extent::of(child.BBox));
        ++parent.Entries;
        parent.Infinite |= child.Infinite;
    }
    parent.BBox = make_bbox(extent.extent());
    return parent;
}

/// Splits nodes of a level into runs, moves each run into the tree and appends its parent to the next level. The nodes
/// are sorted once along each axis, and every split keeps the three orders, so no run is sorted again.
class Grouping {
public:
    Grouping(std::span<const BBox_Tree_Node> level_nodes, BBox_Node_List& tree_nodes, BBox_Node_List& parents)
        : level(level_nodes), tree(tree_nodes), next_level(parents), tail_areas(level.size()), goes_left(level.size()),
          spare(level.size())
    {
        for (const Axis axis : AXES)
            orders[axis] = sorted_by_centre(axis);
        // The boxes are read again at every split.
        if (level.size() <= CACHED_LEVEL)
            for (const BBox_Tree_Node& node : level)
                extents.push_back(Lane_Extent::of(node.BBox));
    }

    void group()
    {
        Lane_Extent extent;
        for (std::uint32_t node = 0; node < level.size(); ++node)
            extent.include(extent_of(node));
        sort_and_split(0, level.size(), extent);
    }

private:
    using Order = Tracked_Vector<std::uint32_t, "bounding boxes">;
    using Run = std::span<std::uint32_t>;

    Order sorted_by_centre(Axis axis)
    {
        Tracked_Vector<std::uint32_t, "bounding boxes"> keys(level.size());
        std::array<std::array<std::uint32_t, 256>, 4> places{};
        const Component along = component(axis);
        for (std::size_t i = 0; i < level.size(); ++i) {
            const std::uint32_t key = ordered_bits(static_cast<float>(doubled_centre(level[i].BBox, along)));
            keys[i] = key;
            for (std::size_t byte = 0; byte < places.size(); ++byte)
                ++places[byte][key >> 8 * byte & 0xff];
        }
        Order order(level.size());
        std::iota(order.begin(), order.end(), 0);

        // A stable counting sort by each byte, the least significant first. A byte that all keys share leaves the
        // order as it is.
        for (std::size_t byte = 0; byte < places.size(); ++byte) {
            auto& byte_places = places[byte];
            if (std::ranges::find(byte_places, level.size()) != byte_places.end())
                continue;
            std::exclusive_scan(byte_places.begin(), byte_places.end(), byte_places.begin(), 0U);
            for (const std::uint32_t node : order)
                spare[byte_places[keys[node] >> 8 * byte & 0xff]++] = node;
            order.swap(spare);
        }
        return order;
    }

    Run run_along(Axis axis, std::size_t first, std::size_t size) { return Run(orders[axis]).subspan(first, size); }

    Lane_Extent extent_of(std::uint32_t node) const
    {
        return extents.empty() ? Lane_Extent::of(level[node].BBox) : extents[node];
    }

    /// Groups the run from `first`, whose boxes span `extent`.
    void sort_and_split(std::size_t first, std::size_t size, const Lane_Extent& extent)
    {
        const Axis axis = longest_axis(extent.extent());
        const Run run = run_along(axis, first, size);

        const auto split = size > BUNCH_SIZE ? cheapest_split_of(run) : std::nullopt;
        if (!split) {
            make_parent(run);
            return;
        }
        // The nodes of the left side are marked.
        std::uint8_t* const flags = goes_left.data();
        for (std::size_t i = 0; i < size; ++i)
            flags[run[i]] = i < split->left_parts;
        for (const Axis other : AXES)
            if (other != axis)
                partition(run_along(other, first, size));
        sort_and_split(first, split->left_parts, split->left);
        sort_and_split(first + split->left_parts, size - split->left_parts, split->right);
    }

    /// cheapest_split of the nodes of a run, in its order.
    std::optional<Split> cheapest_split_of(Run run)
    {
        if (extents.empty())
            return cheapest_split(
                run.size(), run.size(), [&](std::size_t i) { return Lane_Extent::of(level[run[i]].BBox); },
                One_Node_Each{}, tail_areas);
        return cheapest_split(
            run.size(), run.size(), [&](std::size_t i) { return extents[run[i]]; }, One_Node_Each{}, tail_areas);
    }

    /// A stable partition by goes_left, with neither an allocation nor a branch.
    void partition(Run run)
    {
        // Of the first i nodes, those that do not go left number i − left.
        std::uint32_t* const right = spare.data();
        std::size_t left = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            const std::uint32_t node = run[i];
            run[left] = right[i - left] = node;
            left += goes_left[node];
        }
        std::copy_n(right, run.size() - left, run.subspan(left).begin());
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

    std::span<const BBox_Tree_Node> level;
    BBox_Node_List& tree;
    BBox_Node_List& next_level;
    std::array<Order, 3> orders;
    Tracked_Vector<Lane_Extent, "bounding boxes"> extents; ///< those of the level's boxes, if it is short
    Tracked_Vector<double, "bounding boxes"> tail_areas;
    Tracked_Vector<std::uint8_t, "bounding boxes"> goes_left;
    Order spare;
};

/// The boxes of a run.
Lane_Extent extent_of(std::span<const BBox_Tree_Node> run)
{
    Lane_Extent extent;
    for (const BBox_Tree_Node& node : run)
        extent.include(Lane_Extent::of(node.BBox));
    return extent;
}

/// Splits a long run, whose boxes span `extent`, at one of a few planes across the longest axis of that, the cheapest
/// by the measure of cheapest_split, and moves the nodes whose centres lie before it to the front. None if no split
/// pays.
std::optional<Split> split_at_plane(std::span<BBox_Tree_Node> run, const Lane_Extent& extent)
{
    constexpr std::size_t SLICES = 32;
    const Component along = component(longest_axis(extent.extent()));
    Closed_Range centres{BOUND_HUGE, -BOUND_HUGE};
    for (const BBox_Tree_Node& node : run) {
        const double centre = doubled_centre(node.BBox, along);
        centres = {std::min(centres.low, centre), std::max(centres.high, centre)};
    }
    const double start = centres.low, scale = SLICES / (centres.high - start);
    if (!std::isfinite(scale))
        return std::nullopt;
    const auto slice_of = [&](const BBox_Tree_Node& node) {
        return std::min(static_cast<std::size_t>((doubled_centre(node.BBox, along) - start) * scale), SLICES - 1);
    };

    std::array<std::size_t, SLICES> counts{};
    std::array<Lane_Extent, SLICES> slices;
    for (const BBox_Tree_Node& node : run) {
        const std::size_t slice = slice_of(node);
        ++counts[slice];
        slices[slice].include(Lane_Extent::of(node.BBox));
    }
    std::array<double, SLICES> tail_areas{};
    const auto split = cheapest_split(
        SLICES, run.size(), [&](std::size_t slice) { return slices[slice]; },
        [&](std::size_t slice) { return counts[slice]; }, tail_areas);
    if (split)
        std::partition(run.begin(), run.end(),
                       [&](const BBox_Tree_Node& node) { return slice_of(node) < split->left_parts; });
    return split;
}

/// Groups a run whose boxes span `extent`, which only a long run needs.
void group_run(std::span<BBox_Tree_Node> run, BBox_Node_List& tree, BBox_Node_List& next_level,
               const Lane_Extent& extent)
{
    if (run.size() > SORTED_RUN)
        if (const auto split = split_at_plane(run, extent)) {
            group_run(run.first(split->left_nodes), tree, next_level, split->left);
            group_run(run.subspan(split->left_nodes), tree, next_level, split->right);
            return;
        }
    Grouping(run, tree, next_level).group();
}

/// Groups level upon level until one node is left. Returns where that node's children, the last in the list, begin.
std::size_t append_finite_nodes(BBox_Node_List level, BBox_Node_List& tree)
{
    if (level.size() == 1) {
        tree.push_back(level.front());
        return tree.size() - 1;
    }
    while (level.size() > 1) {
        BBox_Node_List parents;
        group_run(level, tree, parents, level.size() > SORTED_RUN ? extent_of(level) : Lane_Extent{});
        level = std::move(parents);
    }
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

Overflow_Rooms<Queue_Entry, "priority queue"> queue_overflow;

} // namespace halcyra
