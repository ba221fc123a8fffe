// A hierarchy of boxes over numbered items (the objects of a scene, the triangles of a mesh), and the search that
// visits the items in the order in which a ray enters their boxes.
#pragma once

#include "core/counters.h"
#include "core/numbers.h"
#include "core/owners.h"
#include "geometry/bounding_box.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>

namespace halcyra {

struct BBox_Tree_Node {
    halcyra::BBox BBox;
    std::uint32_t Index = 0;        ///< of a leaf's item, or of an inner node's first child
    std::uint32_t Entries : 31 = 0; ///< the number of children
    std::uint32_t Infinite : 1 = 0; ///< every ray enters it, untested

    bool is_leaf() const { return Entries == 0; }
};

using BBox_Node_List = Tracked_Vector<BBox_Tree_Node, "bounding boxes">;

struct BBox_Tree {
    BBox_Node_List Nodes; ///< the children of a node are adjacent, and the root comes last

    bool empty() const { return Nodes.empty(); }
    const BBox_Tree_Node& root() const { return Nodes.back(); }
    std::span<const BBox_Tree_Node> children(const BBox_Tree_Node& node) const
    {
        return {Nodes.data() + node.Index, node.Entries};
    }
};

/// Groups leaves by the surface areas of their boxes. The infinite ones go under the root's first child, or under the
/// root itself when there are no others. No leaves give the empty tree.
BBox_Tree Build_BBox_Tree(BBox_Node_List leaves);

/// A ray prepared for slab tests.
struct Ray_Info {
    Vector Origin;
    Vector Inverse_Direction; ///< +∞ on an axis along which the ray does not move
};

inline Ray_Info init_ray_info(const Line& line)
{
    // Adding zero turns −0 into +0.
    return {line.Initial, uniform_vector(1) / (line.Direction + Vector{})};
}

/// Where the ray's line is within all three slabs of a box; it misses when the exit comes before the entry. The slabs
/// of x and y are worked out side by side, in the lanes of pairs.
[[gnu::always_inline]] inline Depth_Span slab_span(const BBox& box, const Ray_Info& ray)
{
    const Float_Vector &corner = box.Lower_Left, &lengths = box.Lengths;
    const Vector &origin = ray.Origin, &inverse = ray.Inverse_Direction;
    const Double_Pair inverse_xy{inverse.x, inverse.y};

    const Double_Pair to_lower_xy = Double_Pair{corner.x, corner.y} - Double_Pair{origin.x, origin.y};
    const Double_Pair lower_xy = to_lower_xy * inverse_xy;
    const Double_Pair upper_xy = (to_lower_xy + Double_Pair{lengths.x, lengths.y}) * inverse_xy;
    const double to_lower_z = corner.z - origin.z;
    const double lower_z = to_lower_z * inverse.z, upper_z = (to_lower_z + lengths.z) * inverse.z;

    // A ray that runs in a face gives 0 · ∞ = NaN there. The operands are ordered so that a NaN narrows nothing.
    const Double_Pair entry = pair_min(lower_xy, upper_xy), exit = pair_max(upper_xy, lower_xy);
    return {std::max(std::max(std::max(-BOUND_HUGE, entry[0]), entry[1]), std::min(lower_z, upper_z)),
            std::min(std::min(std::min(BOUND_HUGE, exit[0]), exit[1]), std::max(upper_z, lower_z))};
}

#if defined(__SSE2__)
/// A ray prepared for slab tests of two boxes at once: the same numbers along each axis, in both lanes.
struct Paired_Ray {
    explicit Paired_Ray(const Ray_Info& ray)
    {
        for (const Axis axis : AXES) {
            origin[axis] = Double_Pair{ray.Origin[axis], ray.Origin[axis]};
            inverse[axis] = Double_Pair{ray.Inverse_Direction[axis], ray.Inverse_Direction[axis]};
        }
    }

    std::array<Double_Pair, 3> origin, inverse;
    Double_Pair huge{BOUND_HUGE, BOUND_HUGE}, least_entry{EPSILON, EPSILON}; ///< the bounds of every span
};

/// slab_span of two boxes, one in each lane, by the same steps, so that each span is the one slab_span gives.
[[gnu::always_inline]] inline std::array<Double_Pair, 2> slab_spans(const BBox& first, const BBox& second,
                                                                    const Paired_Ray& ray)
{
    // A box is six floats, the lower corner and then the lengths. Each lane takes the numbers of one box.
    static_assert(sizeof(BBox) == 6 * sizeof(float));
    const auto floats = [](const BBox& box, int from) {
        return _mm_loadu_ps(reinterpret_cast<const float*>(&box) + from);
    };
    const __m128 corners_xy = _mm_unpacklo_ps(floats(first, 0), floats(second, 0));
    const __m128 corner_z_length_x = _mm_unpackhi_ps(floats(first, 0), floats(second, 0));
    const __m128 lengths_yz = _mm_unpackhi_ps(floats(first, 2), floats(second, 2));
    const auto low = [](__m128 quad) -> Double_Pair { return _mm_cvtps_pd(quad); };
    const auto high = [](__m128 quad) -> Double_Pair { return _mm_cvtps_pd(_mm_movehl_ps(quad, quad)); };

    const auto along = [&](Axis axis, Double_Pair corners, Double_Pair lengths) {
        const Double_Pair to_lower = corners - ray.origin[axis];
        const Double_Pair lower = to_lower * ray.inverse[axis], upper = (to_lower + lengths) * ray.inverse[axis];
        return std::array{pair_min(lower, upper), pair_max(upper, lower)};
    };
    const auto [entry_x, exit_x] = along(X, low(corners_xy), high(corner_z_length_x));
    const auto [entry_y, exit_y] = along(Y, high(corners_xy), low(lengths_yz));
    const auto [entry_z, exit_z] = along(Z, low(corner_z_length_x), high(lengths_yz));
    return {pair_max(pair_max(pair_max(-ray.huge, entry_x), entry_y), entry_z),
            pair_min(pair_min(pair_min(ray.huge, exit_x), exit_y), exit_z)};
}

#else
/// Without pairs of lanes, boxes are tested one at a time.
struct Paired_Ray {
    explicit Paired_Ray(const Ray_Info&) {}
};
#endif

struct Priority_Queue_Entry {
    double Depth;
    const BBox_Tree_Node* Node;
};

using Queue_Room = Tracked_Vector<Priority_Queue_Entry, "priority queue">;

/// The room for each level of searches within searches (a mesh in the scene). It is kept from ray to ray.
struct Queue_Rooms {
    Tracked_Vector<Queue_Room, "priority queue"> levels;
    std::size_t in_use = 0;
};

inline Queue_Rooms BBox_Queue;

void Free_BBox_Queue();

/// The room of one search at its level of nesting, kept while the search lasts.
class Search_Room {
public:
    Search_Room() : room(level < BBox_Queue.levels.size() ? BBox_Queue.levels[level] : enlarged_room(level)) {}
    Search_Room(const Search_Room&) = delete;
    Search_Room& operator=(const Search_Room&) = delete;
    ~Search_Room() { BBox_Queue.in_use = level; }

private:
    static Queue_Room& enlarged_room(std::size_t level);

    std::size_t level = BBox_Queue.in_use++;

protected:
    void enlarge() { room = enlarged_room(level); }

    std::span<Priority_Queue_Entry> room;
};

/// The steps of a binary heap of nodes by their entry depth, on room that its owner keeps. Every queue of such nodes
/// takes these steps, so that all take nodes of equal depth in the same order.
struct Depth_Heap {
    /// Into a heap of `size` entries, with room for one more.
    [[gnu::always_inline]] static void insert(std::span<Priority_Queue_Entry> room, std::size_t size,
                                              Priority_Queue_Entry entry)
    {
        std::size_t hole = size;
        for (; hole > 0 && room[(hole - 1) / 2].Depth > entry.Depth; hole = (hole - 1) / 2)
            room[hole] = room[(hole - 1) / 2];
        room[hole] = entry;
    }

    /// Out of a heap of `last` + 1 entries.
    [[gnu::always_inline]] static const BBox_Tree_Node& take_nearest(std::span<Priority_Queue_Entry> room,
                                                                     std::size_t last)
    {
        const BBox_Tree_Node& nearest = *room[0].Node;
        const Priority_Queue_Entry moved = room[last];

        std::size_t hole = 0;
        for (std::size_t child = 1; child < last; child = 2 * hole + 1) {
            // The sibling may be `moved` itself, which then ends the descent.
            child += room[child + 1].Depth <= room[child].Depth;
            if (room[child].Depth >= moved.Depth)
                break;
            room[hole] = room[child];
            hole = child;
        }
        room[hole] = moved;
        return nearest;
    }
};

/// Nodes by their entry depth, in a binary heap. It is a local variable of one search.
class Priority_Queue : Search_Room {
public:
    bool empty() const { return size == 0; }
    double least_depth() const { return room[0].Depth; }

    [[gnu::always_inline]] void insert(Priority_Queue_Entry entry)
    {
        if (size == room.size())
            enlarge();
        Depth_Heap::insert(room, size++, entry);
    }

    const BBox_Tree_Node& take_nearest() { return Depth_Heap::take_nearest(room, --size); }

private:
    std::size_t size = 0;
};

/// Nodes still to be searched, each with its entry depth. The children of a node are pushed together, the farthest
/// first, so that the nearest comes off first. It is a local variable of one search.
class Node_Stack : Search_Room {
public:
    bool empty() const { return size == 0; }
    Priority_Queue_Entry pop() { return room[--size]; }

    /// Pushes the nodes whose boxes the ray meets no later than at `limit`.
    [[gnu::always_inline]] void push_if_hit(std::span<const BBox_Tree_Node> nodes, const Ray_Info& ray,
                                            const Paired_Ray& paired, double limit);

private:
    void push(Priority_Queue_Entry entry)
    {
        if (size == room.size())
            enlarge();
        room[size++] = entry;
    }

    /// Orders the entries from `first` on by falling depth.
    void sort_from(std::size_t first)
    {
        // A node may have very many children, where its boxes could not be split.
        constexpr std::size_t FEW = 16;
        if (size - first > FEW) {
            std::sort(room.begin() + static_cast<std::ptrdiff_t>(first),
                      room.begin() + static_cast<std::ptrdiff_t>(size),
                      [](const Priority_Queue_Entry& a, const Priority_Queue_Entry& b) { return a.Depth > b.Depth; });
            return;
        }
        for (std::size_t i = first + 1; i < size; ++i) {
            const Priority_Queue_Entry moved = room[i];
            std::size_t hole = i;
            for (; hole > first && room[hole - 1].Depth < moved.Depth; --hole)
                room[hole] = room[hole - 1];
            room[hole] = moved;
        }
    }

    std::size_t size = 0;
};

/// Hands `take(entry)` the node if the ray meets its box no later than at `limit`, and counts the test and the hit. A
/// ray that starts inside gives a negative depth, and an infinite node gives −MAX_DISTANCE, untested.
template <class Take>
[[gnu::always_inline]] inline void take_if_hit(const BBox_Tree_Node& node, const Ray_Info& ray, double limit,
                                               std::uint64_t& tests, std::uint64_t& hits, const Take& take)
{
    if (node.Infinite) {
        take(Priority_Queue_Entry{-MAX_DISTANCE, &node});
        return;
    }
    ++tests;
    const auto [entry, exit] = slab_span(node.BBox, ray);
    if (std::max(entry, EPSILON) <= std::min(exit, limit)) {
        ++hits;
        take(Priority_Queue_Entry{entry, &node});
    }
}

/// The same for each of the nodes, and counts the tests.
template <class Nodes, class Take>
[[gnu::always_inline]] inline void for_each_hit(const Nodes& nodes, const Ray_Info& ray, double limit, const Take& take)
{
    std::uint64_t tests = 0, hits = 0;
    for (const BBox_Tree_Node& node : nodes)
        take_if_hit(node, ray, limit, tests, hits, take);
    count(Counter::Bounding_Box_Tests, tests);
    count(Counter::Bounding_Box_Hits, hits);
}

/// for_each_hit of adjacent nodes, which tests two boxes at a time where neither node is infinite.
template <class Take>
[[gnu::always_inline]] inline void for_each_hit(std::span<const BBox_Tree_Node> nodes, const Ray_Info& ray,
                                                [[maybe_unused]] const Paired_Ray& paired, double limit,
                                                const Take& take)
{
#if defined(__SSE2__)
    std::uint64_t tests = 0, hits = 0;
    const Double_Pair most_exit{limit, limit};
    const BBox_Tree_Node* const end = nodes.data() + nodes.size();
    for (const BBox_Tree_Node* first = nodes.data(); first != end;) {
        if (first + 1 == end || first[0].Infinite | first[1].Infinite) {
            take_if_hit(*first++, ray, limit, tests, hits, take);
            continue;
        }
        tests += 2;
        const auto [entry, exit] = slab_spans(first[0].BBox, first[1].BBox, paired);
        const int met = _mm_movemask_pd(_mm_cmple_pd(pair_max(entry, paired.least_entry), pair_min(exit, most_exit)));
        if (met & 1) {
            ++hits;
            take(Priority_Queue_Entry{entry[0], first});
        }
        if (met & 2) {
            ++hits;
            take(Priority_Queue_Entry{entry[1], first + 1});
        }
        first += 2;
    }
    count(Counter::Bounding_Box_Tests, tests);
    count(Counter::Bounding_Box_Hits, hits);
#else
    for_each_hit(nodes, ray, limit, take);
#endif
}

/// Queues the nodes whose boxes the ray meets no later than at `limit`.
template <class Queue, class Nodes>
[[gnu::always_inline]] inline void enqueue_if_hit(Queue& queue, const Nodes& nodes, const Ray_Info& ray, double limit)
{
    for_each_hit(nodes, ray, limit, [&](Priority_Queue_Entry entry) { queue.insert(entry); });
}

/// The same for adjacent nodes, tested two at a time.
template <class Queue>
[[gnu::always_inline]] inline void enqueue_if_hit(Queue& queue, std::span<const BBox_Tree_Node> nodes,
                                                  const Ray_Info& ray, const Paired_Ray& paired, double limit)
{
    for_each_hit(nodes, ray, paired, limit, [&](Priority_Queue_Entry entry) { queue.insert(entry); });
}

[[gnu::always_inline]] inline void Node_Stack::push_if_hit(std::span<const BBox_Tree_Node> nodes, const Ray_Info& ray,
                                                           const Paired_Ray& paired, double limit)
{
    const std::size_t first = size;
    for_each_hit(nodes, ray, paired, limit, [&](Priority_Queue_Entry entry) { push(entry); });
    sort_from(first);
}

/// Calls `visit(item)` for the leaves whose boxes the line enters no later than at `limit`, the nearest first. Each
/// call returns the limit from then on: the depth of the best hit so far, or the old limit to see every item.
template <class Visit>
void search_bbox_tree(const BBox_Tree& tree, const Line& line, double limit, const Visit& visit)
{
    if (tree.empty())
        return;
    const Ray_Info ray = init_ray_info(line);
    const Paired_Ray paired(ray);
    Priority_Queue queue;
    enqueue_if_hit(queue, std::span(&tree.root(), 1), ray, limit);
    while (!queue.empty() && queue.least_depth() <= limit) {
        const BBox_Tree_Node& node = queue.take_nearest();
        if (node.is_leaf())
            limit = visit(node.Index);
        else
            enqueue_if_hit(queue, tree.children(node), ray, paired, limit);
    }
}

/// Calls `visit(item, entry)` for the leaves whose boxes the line enters, at `entry`, no later than at `limit`: depth
/// first, the nearer child first. Each call returns the limit from then on, the depth of the best hit so far; −∞ ends
/// the walk. Where boxes overlap, a leaf may come before a nearer one, so this suits a search for the nearest hit that
/// does not care which of equally near hits it finds first.
template <class Visit>
void walk_bbox_tree(const BBox_Tree& tree, const Line& line, double limit, const Visit& visit)
{
    if (tree.empty())
        return;
    const Ray_Info ray = init_ray_info(line);
    const Paired_Ray paired(ray);
    Node_Stack stack;
    stack.push_if_hit(std::span(&tree.root(), 1), ray, paired, limit);
    while (!stack.empty()) {
        const auto [entry, node] = stack.pop();
        if (!(entry <= limit))
            continue;
        if (!node->is_leaf())
            stack.push_if_hit(tree.children(*node), ray, paired, limit);
        else if (limit = visit(node->Index, entry); limit == -std::numeric_limits<double>::infinity())
            return;
    }
}

} // namespace halcyra
