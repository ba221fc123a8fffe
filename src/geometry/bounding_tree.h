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
#include <optional>
#include <span>
#include <type_traits>
#include <utility>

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

/// Boxes are tested `Width` at a time, one in each lane of a vector of doubles. One lane is the reference form, plain
/// doubles, which every wider form gives lane for lane. Any width works through the vectors' own operations and a load
/// of the boxes number by number; a width that the processor offers has its minimum and maximum, the mask of a
/// comparison and the load of that many boxes in its own instructions.
template <std::size_t Width>
struct Lanes_Of {
    using type [[gnu::vector_size(Width * sizeof(double))]] = double;
};

template <>
struct Lanes_Of<1> {
    using type = double;
};

template <std::size_t Width>
using Depth_Lanes = typename Lanes_Of<Width>::type;

/// The widest that this processor offers.
#if defined(__SSE2__)
constexpr std::size_t LANE_WIDTH = 2;
#else
constexpr std::size_t LANE_WIDTH = 1;
#endif

template <std::size_t Width>
[[gnu::always_inline]] inline Depth_Lanes<Width> in_every_lane(double value)
{
    if constexpr (Width == 1)
        return value;
    else
        return [&]<std::size_t... Lane>(std::index_sequence<Lane...>) __attribute__((always_inline))
        {
            return Depth_Lanes<Width>{(static_cast<void>(Lane), value)...};
        }
    (std::make_index_sequence<Width>{});
}

/// Of equal values, or where one is NaN, the first, in each lane.
template <class Lanes>
[[gnu::always_inline]] inline Lanes lanes_min(Lanes a, Lanes b)
{
    return b < a ? b : a;
}

template <class Lanes>
[[gnu::always_inline]] inline Lanes lanes_max(Lanes a, Lanes b)
{
    return a < b ? b : a;
}

template <>
[[gnu::always_inline]] inline double lanes_min(double a, double b)
{
    return std::min(a, b);
}

template <>
[[gnu::always_inline]] inline double lanes_max(double a, double b)
{
    return std::max(a, b);
}

/// The lanes in which `a <= b`, a bit each.
template <class Lanes>
[[gnu::always_inline]] inline unsigned lanes_at_most(Lanes a, Lanes b)
{
    if constexpr (std::is_same_v<Lanes, double>) {
        return a <= b;
    } else {
        const auto at_most = a <= b;
        unsigned bits = 0;
        for (std::size_t i = 0; i < sizeof(Lanes) / sizeof(double); ++i)
            bits |= static_cast<unsigned>(at_most[i] & 1) << i;
        return bits;
    }
}

template <class Lanes>
[[gnu::always_inline]] inline double lane(Lanes lanes, std::size_t i)
{
    if constexpr (std::is_same_v<Lanes, double>)
        return lanes;
    else
        return lanes[i];
}

/// The corners and lengths of boxes along each axis, a box in each lane.
template <std::size_t Width>
struct Box_Lanes {
    std::array<Depth_Lanes<Width>, 3> lower, lengths;
};

/// One box is read where it stands, x and y of its corner and of its lengths together.
template <>
struct Box_Lanes<1> {
    const BBox* box;
};

[[gnu::always_inline]] inline Box_Lanes<1> load_boxes(const std::array<const BBox*, 1>& boxes)
{
    return {boxes[0]};
}

template <std::size_t Width>
[[gnu::always_inline]] inline Box_Lanes<Width> load_boxes(const std::array<const BBox*, Width>& boxes)
{
    Box_Lanes<Width> lanes;
    for (const Axis axis : AXES)
        for (std::size_t i = 0; i < Width; ++i) {
            lanes.lower[axis][i] = boxes[i]->lower()[axis];
            lanes.lengths[axis][i] = widened(boxes[i]->Lengths)[axis];
        }
    return lanes;
}

#if defined(__SSE2__)
template <>
[[gnu::always_inline]] inline Double_Pair lanes_min(Double_Pair a, Double_Pair b)
{
    return pair_min(a, b);
}

template <>
[[gnu::always_inline]] inline Double_Pair lanes_max(Double_Pair a, Double_Pair b)
{
    return pair_max(a, b);
}

template <>
[[gnu::always_inline]] inline unsigned lanes_at_most(Double_Pair a, Double_Pair b)
{
    return static_cast<unsigned>(_mm_movemask_pd(_mm_cmple_pd(a, b)));
}

[[gnu::always_inline]] inline Box_Lanes<2> load_boxes(const std::array<const BBox*, 2>& boxes)
{
    // A box is six floats, the lower corner and then the lengths. Each lane takes the numbers of one box.
    static_assert(sizeof(BBox) == 6 * sizeof(float));
    const auto floats = [&](std::size_t box, int from) __attribute__((always_inline))
    {
        return _mm_loadu_ps(reinterpret_cast<const float*>(boxes[box]) + from);
    };
    const __m128 corners_xy = _mm_unpacklo_ps(floats(0, 0), floats(1, 0));
    const __m128 corner_z_length_x = _mm_unpackhi_ps(floats(0, 0), floats(1, 0));
    const __m128 lengths_yz = _mm_unpackhi_ps(floats(0, 2), floats(1, 2));
    const auto low = [](__m128 quad) __attribute__((always_inline))->Double_Pair
    {
        return _mm_cvtps_pd(quad);
    };
    const auto high = [](__m128 quad) __attribute__((always_inline))->Double_Pair
    {
        return _mm_cvtps_pd(_mm_movehl_ps(quad, quad));
    };
    return {{low(corners_xy), high(corners_xy), low(corner_z_length_x)},
            {high(corner_z_length_x), low(lengths_yz), high(lengths_yz)}};
}
#endif

/// A ray prepared for slab tests of `Width` boxes at once: the same numbers along each axis, in every lane.
template <std::size_t Width>
struct Ray_Lanes {
    explicit Ray_Lanes(const Ray_Info& ray)
    {
        for (const Axis axis : AXES) {
            origin[axis] = in_every_lane<Width>(ray.Origin[axis]);
            inverse[axis] = in_every_lane<Width>(ray.Inverse_Direction[axis]);
        }
    }

    std::array<Depth_Lanes<Width>, 3> origin, inverse;
    Depth_Lanes<Width> huge = in_every_lane<Width>(BOUND_HUGE), least_entry = in_every_lane<Width>(EPSILON);
};

/// For one box, the ray as it is prepared.
template <>
struct Ray_Lanes<1> : Ray_Info {
    explicit Ray_Lanes(const Ray_Info& ray) : Ray_Info(ray) {}

    static constexpr double huge = BOUND_HUGE, least_entry = EPSILON;
};

/// Where lines are within slabs, or within boxes: they miss where the exit comes before the entry.
template <std::size_t Width>
struct Span_Lanes {
    Depth_Lanes<Width> entry, exit;
};

/// Where lines from `origin` cross the two planes of a slab that reaches from `lower` over `length`, along an axis on
/// which `inverse` is the inverse of their direction, in each lane: the entry and the exit. A line that runs in a plane
/// gives 0 · ∞ = NaN there, which stands as the entry where that is the lower plane and as the exit where it is the
/// upper one.
template <class Lanes>
[[gnu::always_inline]] inline std::array<Lanes, 2> slab_crossings(Lanes lower, Lanes length, Lanes origin,
                                                                  Lanes inverse)
{
    const Lanes to_lower = lower - origin;
    const Lanes at_lower = to_lower * inverse, at_upper = (to_lower + length) * inverse;
    return {lanes_min(at_lower, at_upper), lanes_max(at_upper, at_lower)};
}

/// The spans of the ray within the slabs of x, y and z of each box.
template <std::size_t Width>
[[gnu::always_inline]] inline std::array<Span_Lanes<Width>, 3> slabs_of(const Box_Lanes<Width>& boxes,
                                                                        const Ray_Lanes<Width>& ray)
{
    std::array<Span_Lanes<Width>, 3> slabs;
    for (const Axis axis : AXES) {
        const auto [entry, exit] =
            slab_crossings(boxes.lower[axis], boxes.lengths[axis], ray.origin[axis], ray.inverse[axis]);
        slabs[axis] = {entry, exit};
    }
    return slabs;
}

/// For one box, the slabs of x and y are worked out side by side, in the lanes of a pair.
[[gnu::always_inline]] inline std::array<Span_Lanes<1>, 3> slabs_of(const Box_Lanes<1>& boxes, const Ray_Lanes<1>& ray)
{
    const Float_Vector &corner = boxes.box->Lower_Left, &lengths = boxes.box->Lengths;
    const Vector &origin = ray.Origin, &inverse = ray.Inverse_Direction;
    const auto [entry_xy, exit_xy] = slab_crossings(Double_Pair{corner.x, corner.y}, Double_Pair{lengths.x, lengths.y},
                                                    Double_Pair{origin.x, origin.y}, Double_Pair{inverse.x, inverse.y});
    const auto [entry_z, exit_z] = slab_crossings<double>(corner.z, lengths.z, origin.z, inverse.z);
    return {{{entry_xy[0], exit_xy[0]}, {entry_xy[1], exit_xy[1]}, {entry_z, exit_z}}};
}

/// Where the ray's line is within all three slabs of each box. One box alone is the reference form; each lane of a
/// wider form gives the same numbers, from the same operations in the same order. The operands are ordered so that a
/// NaN narrows nothing.
template <std::size_t Width>
[[gnu::always_inline]] inline Span_Lanes<Width> slab_spans(const Box_Lanes<Width>& boxes, const Ray_Lanes<Width>& ray)
{
    Span_Lanes<Width> span{-ray.huge, ray.huge};
    for (const Span_Lanes<Width>& slab : slabs_of(boxes, ray)) {
        span.entry = lanes_max(span.entry, slab.entry);
        span.exit = lanes_min(span.exit, slab.exit);
    }
    return span;
}

/// The lanes whose spans the ray meets, no nearer than its least entry and no later than at `limit`, a bit each.
template <std::size_t Width>
[[gnu::always_inline]] inline unsigned lanes_met(const Span_Lanes<Width>& span, const Ray_Lanes<Width>& ray,
                                                 Depth_Lanes<Width> limit)
{
    return lanes_at_most(lanes_max(span.entry, ray.least_entry), lanes_min(span.exit, limit));
}

/// A node met by a ray, and where the ray enters its box.
struct Queue_Entry {
    double Depth;
    const BBox_Tree_Node* Node;
};

/// The box tests of a search, and those that met, until they are added to the frame's counts.
struct Box_Test_Counts {
    std::uint64_t tests = 0, hits = 0;

    void report() const
    {
        count(Counter::Bounding_Box_Tests, tests);
        count(Counter::Bounding_Box_Hits, hits);
    }
};

/// Hands `take(entry)` the node if the ray meets its box no later than at `limit`, and counts the test and the hit. A
/// ray that starts inside gives a negative depth, and an infinite node gives −MAX_DISTANCE, untested.
template <class Take>
[[gnu::always_inline]] inline void take_if_hit(const BBox_Tree_Node& node, const Ray_Lanes<1>& ray, double limit,
                                               Box_Test_Counts& counts, const Take& take)
{
    if (node.Infinite) {
        take(Queue_Entry{-MAX_DISTANCE, &node});
        return;
    }
    ++counts.tests;
    const Span_Lanes<1> span = slab_spans(load_boxes(std::array{&node.BBox}), ray);
    if (lanes_met(span, ray, limit)) {
        ++counts.hits;
        take(Queue_Entry{span.entry, &node});
    }
}

/// A ray prepared for slab tests `Width` at a time, and one at a time for the nodes left over.
template <std::size_t Width>
struct Box_Test_Ray {
    explicit Box_Test_Ray(const Ray_Info& ray) : lanes(ray), alone(ray) {}

    Ray_Lanes<Width> lanes;
    Ray_Lanes<1> alone;
};

/// Calls `take(entry)` for each of the adjacent nodes, such as the children of one node, whose boxes the ray meets no
/// later than at `limit`, in their order, and counts the tests and the hits: `Width` at a time, and one at a time where
/// one of them is infinite and for those left over. `May_Be_Infinite` says whether any can be.
template <std::size_t Width, bool May_Be_Infinite, class Take>
[[gnu::always_inline]] inline void test_boxes(std::span<const BBox_Tree_Node> adjacent, const Box_Test_Ray<Width>& ray,
                                              double limit, Box_Test_Counts& counts, const Take& take)
{
    const std::size_t size = adjacent.size();
    const Depth_Lanes<Width> most_exit = in_every_lane<Width>(limit);
    std::size_t first = 0;
    while (first + Width <= size) {
        std::array<const BBox_Tree_Node*, Width> nodes;
        std::array<const BBox*, Width> boxes;
        bool infinite = false;
        for (std::size_t i = 0; i < Width; ++i) {
            nodes[i] = &adjacent[first + i];
            boxes[i] = &nodes[i]->BBox;
            infinite |= May_Be_Infinite && nodes[i]->Infinite;
        }
        if (infinite) {
            take_if_hit(*nodes[0], ray.alone, limit, counts, take);
            ++first;
            continue;
        }
        first += Width;
        const Span_Lanes<Width> span = slab_spans(load_boxes(boxes), ray.lanes);
        const unsigned met = lanes_met(span, ray.lanes, most_exit);
        counts.tests += Width;
        [&]<std::size_t... Lane>(std::index_sequence<Lane...>) __attribute__((always_inline))
        {
            const auto take_lane = [&](std::size_t i) __attribute__((always_inline))
            {
                if (met >> i & 1) {
                    ++counts.hits;
                    take(Queue_Entry{lane(span.entry, i), nodes[i]});
                }
            };
            (take_lane(Lane), ...);
        }
        (std::make_index_sequence<Width>{});
    }
    for (; first < size; ++first)
        take_if_hit(adjacent[first], ray.alone, limit, counts, take);
}

/// The same, where `may_be_infinite` says whether any node can be infinite, and the counts added to the frame's.
template <std::size_t Width, class Take>
[[gnu::always_inline]] inline void test_boxes(std::span<const BBox_Tree_Node> nodes, bool may_be_infinite,
                                              const Box_Test_Ray<Width>& ray, double limit, const Take& take)
{
    Box_Test_Counts counts;
    if (may_be_infinite)
        test_boxes<Width, true>(nodes, ray, limit, counts, take);
    else
        test_boxes<Width, false>(nodes, ray, limit, counts, take);
    counts.report();
}

/// The room that searches need past what they hold on the stack, kept for the frame's rays: one room for each search
/// under way at once, since the search of a mesh's tree runs within that of the scene's. A search borrows the room of
/// its level when it first needs it and gives it back when it ends, so that the innermost borrows last.
template <class Entry, Literal DESCRIPTION>
class Overflow_Rooms {
public:
    using Entry_Type = Entry;
    using Room = Tracked_Vector<Entry, DESCRIPTION>;

    /// The level of the search that needs room now.
    std::size_t borrow()
    {
        if (in_use == rooms.size())
            rooms.emplace_back();
        return in_use++;
    }
    void give_back() { --in_use; }

    Room& room(std::size_t level) { return rooms[level]; }
    /// The searches that hold a room now.
    std::size_t borrowed() const { return in_use; }

    /// Before the frame's first ray: no search is under way. The rooms stay.
    void reset() { in_use = 0; }

    /// Gives back the rooms, at the end of the frame.
    void release()
    {
        rooms = decltype(rooms){};
        in_use = 0;
    }

private:
    Tracked_Vector<Room, DESCRIPTION> rooms;
    std::size_t in_use = 0;
};

/// Room for a search's working entries: on the stack for as many as a search usually needs, and past them in the room
/// of its level among `OVERFLOW`, which it borrows until the search ends.
template <std::size_t FEW, auto& OVERFLOW>
class Search_Scratch {
public:
    using Entry = typename std::remove_reference_t<decltype(OVERFLOW)>::Entry_Type;

    Search_Scratch() = default;
    Search_Scratch(const Search_Scratch&) = delete;
    Search_Scratch& operator=(const Search_Scratch&) = delete;
    ~Search_Scratch()
    {
        if (level != NONE)
            OVERFLOW.give_back();
    }

    /// The room that a search starts with.
    std::span<Entry> first_room() { return few; }

    /// Room for more than the `size` entries in use, which it keeps, and more than the room before.
    [[gnu::noinline]] std::span<Entry> enlarged(std::size_t size)
    {
        if (level == NONE) {
            level = OVERFLOW.borrow();
            auto& more = OVERFLOW.room(level);
            if (more.size() < 2 * FEW)
                more.resize(2 * FEW);
            std::copy_n(few.begin(), size, more.begin());
            return more;
        }
        auto& more = OVERFLOW.room(level);
        more.resize(2 * more.size());
        return more;
    }

private:
    static constexpr std::size_t NONE = std::numeric_limits<std::size_t>::max();

    std::array<Entry, FEW> few;
    std::size_t level = NONE; ///< of the borrowed room, if any
};

/// The frame's room for the queues of the bounding trees' searches, past their first.
extern Overflow_Rooms<Queue_Entry, "priority queue"> queue_overflow;

using Queue_Scratch = Search_Scratch<256, queue_overflow>;

/// What one traversal works with, for as long as it lasts: its queue of nodes.
struct Traversal_Scratch {
    Queue_Scratch queue;
};

/// The steps of a binary heap of nodes by their entry depth: the nearest comes off first. Of equal depths, every queue
/// in this order takes nodes in the same order.
struct Nearest_First {
    /// Into a heap of `size` entries, with room for one more.
    [[gnu::always_inline]] static void add(std::span<Queue_Entry> room, std::size_t size, Queue_Entry entry)
    {
        std::size_t hole = size;
        for (; hole > 0 && room[(hole - 1) / 2].Depth > entry.Depth; hole = (hole - 1) / 2)
            room[hole] = room[(hole - 1) / 2];
        room[hole] = entry;
    }

    static void close_group(std::span<Queue_Entry>, std::size_t, std::size_t) {}

    /// Whether the nearest of `size` entries lies no farther than `limit`; then no other does either.
    [[gnu::always_inline]] static bool has_next(std::span<Queue_Entry> room, std::size_t size, double limit)
    {
        return size != 0 && room[0].Depth <= limit;
    }

    /// The nearest, out of a heap of `size` entries.
    [[gnu::always_inline]] static Queue_Entry next(std::span<Queue_Entry> room, std::size_t& size)
    {
        const Queue_Entry nearest = room[0];
        const std::size_t last = --size;
        const Queue_Entry moved = room[last];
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

/// A stack: the entry added last comes off first. A walk that adds the children of a node from the last to the first
/// goes depth first, in the tree's order.
struct Last_Added_First {
    template <class Entry>
    [[gnu::always_inline]] static void add(std::span<Entry> room, std::size_t size, Entry entry)
    {
        room[size] = entry;
    }

    template <class Entry>
    static void close_group(std::span<Entry>, std::size_t, std::size_t)
    {
    }

    template <class Entry>
    [[gnu::always_inline]] static bool has_next(std::span<Entry>, std::size_t size)
    {
        return size != 0;
    }

    template <class Entry>
    [[gnu::always_inline]] static Entry next(std::span<Entry> room, std::size_t& size)
    {
        return room[--size];
    }
};

/// A stack on which the children of a node go together, the farthest first, so that the nearest comes off first: depth
/// first, the nearer child first. Where boxes overlap, a leaf may come before a nearer one.
struct Nearer_Child_First : Last_Added_First {
    /// Orders the entries from `first` to `size` by falling depth.
    static void close_group(std::span<Queue_Entry> room, std::size_t first, std::size_t size)
    {
        // A node may have very many children, where its boxes could not be split.
        constexpr std::size_t FEW = 16;
        if (size - first > FEW) {
            std::sort(room.begin() + static_cast<std::ptrdiff_t>(first),
                      room.begin() + static_cast<std::ptrdiff_t>(size),
                      [](const Queue_Entry& a, const Queue_Entry& b) { return a.Depth > b.Depth; });
            return;
        }
        for (std::size_t i = first + 1; i < size; ++i) {
            const Queue_Entry moved = room[i];
            std::size_t hole = i;
            for (; hole > first && room[hole - 1].Depth < moved.Depth; --hole)
                room[hole] = room[hole - 1];
            room[hole] = moved;
        }
    }

    /// Whether an entry lies no farther than `limit`, once those above the last such are dropped.
    [[gnu::always_inline]] static bool has_next(std::span<Queue_Entry> room, std::size_t& size, double limit)
    {
        while (size != 0 && !(room[size - 1].Depth <= limit))
            --size;
        return size != 0;
    }
};

/// A queue in which entries are added as on a stack, but come off in the order in which they were added, and stay in
/// its room: level by level, where a walk adds the children of each node that it takes off.
struct In_Order_Added : Last_Added_First {
    template <class Entry>
    [[gnu::always_inline]] bool has_next(std::span<Entry>, std::size_t size) const
    {
        return taken < size;
    }

    template <class Entry>
    [[gnu::always_inline]] Entry next(std::span<Entry> room, std::size_t)
    {
        return room[taken++];
    }

    std::size_t taken = 0; ///< the entries before it have come off
};

/// Entries still to be searched, in the room of a traversal's scratch. `Order` says how they are kept and which comes
/// off first; the bounding trees' searches keep nodes with their entry depths.
template <class Order, class Scratch = Queue_Scratch>
class Search_Queue {
public:
    using Entry = typename Scratch::Entry;

    explicit Search_Queue(Scratch& kept_in) : scratch(kept_in), room(kept_in.first_room()) {}

    /// Makes room for `more` entries past those held, for `add_reserved`.
    [[gnu::always_inline]] void reserve(std::size_t more)
    {
        while (size + more > room.size())
            room = scratch.enlarged(size);
    }
    [[gnu::always_inline]] void add_reserved(Entry entry) { order.add(room, size++, entry); }

    [[gnu::always_inline]] void add(Entry entry)
    {
        if (size == room.size()) [[unlikely]]
            room = scratch.enlarged(size);
        add_reserved(entry);
    }

    /// Puts the entries added since there were `first` into the order's place for a group, such as the children of one
    /// node.
    [[gnu::always_inline]] void close_group(std::size_t first) { order.close_group(room, first, size); }

    /// Whether an entry is left, one that the ray enters no later than at `limit` where the order keeps depths.
    template <class... Limit>
    [[gnu::always_inline]] bool has_next(Limit... limit)
    {
        return order.has_next(room, size, limit...);
    }

    /// That entry, taken off the queue.
    [[gnu::always_inline]] Entry next() { return order.next(room, size); }

    /// How many entries the queue holds, or has held where they stay.
    std::size_t held() const { return size; }

private:
    Scratch& scratch;
    std::span<Entry> room;
    std::size_t size = 0;
    [[no_unique_address]] Order order;
};

/// Adds to `queue`, as one group, the nodes whose boxes the ray meets no later than at `limit`.
template <class Queue, std::size_t Width>
[[gnu::always_inline]] inline void add_met(Queue& queue, std::span<const BBox_Tree_Node> nodes, bool may_be_infinite,
                                           const Box_Test_Ray<Width>& ray, double limit)
{
    const std::size_t first = queue.held();
    test_boxes(
        nodes, may_be_infinite, ray,
        limit, [&](Queue_Entry entry) __attribute__((always_inline)) { queue.add(entry); });
    queue.close_group(first);
}

/// The walk of a tree that every search makes: while `more()` says that `queue` holds a node still to be searched,
/// takes the next off it and hands it to `search`, which reports the leaves that it holds and adds to the queue the
/// nodes below it that are to be searched. The order of the queue and the test of `more` make the query.
template <class Queue, class More, class Search>
[[gnu::always_inline]] inline void traverse(Queue& queue, const More& more, const Search& search)
{
    while (more())
        search(queue.next());
}

/// Calls `visit(item, entry)` for the leaves whose boxes the line enters, at `entry`, no later than at `limit`, in the
/// order of `Order`. Each call returns the limit from then on: the depth of the best hit so far, the old limit to see
/// every item, or −∞ to end the search.
template <class Order, std::size_t Width = LANE_WIDTH, class Visit>
void search_bbox_tree(const BBox_Tree& tree, const Line& line, double limit, const Visit& visit)
{
    if (tree.empty())
        return;
    const Box_Test_Ray<Width> ray(init_ray_info(line));
    Traversal_Scratch scratch;
    Search_Queue<Order> queue(scratch.queue);
    add_met(queue, std::span(&tree.root(), 1), tree.root().Infinite, ray, limit);
    traverse(
        queue, [&]() __attribute__((always_inline)) { return queue.has_next(limit); },
        [&](Queue_Entry next) __attribute__((always_inline)) {
            const auto [entry, node] = next;
            if (node->is_leaf())
                limit = visit(node->Index, entry);
            else
                add_met(queue, tree.children(*node), node->Infinite, ray, limit);
        });
}

/// The same over the items of `tree`, of which there are `item_count`, or over every one of them in their order, as if
/// the line entered each at −∞, where the tree is empty because none was built; then only −∞ ends the search.
template <class Order, std::size_t Width = LANE_WIDTH, class Visit>
void search_items(const BBox_Tree& tree, std::size_t item_count, const Line& line, double limit, const Visit& visit)
{
    if (!tree.empty()) {
        search_bbox_tree<Order, Width>(tree, line, limit, visit);
        return;
    }
    constexpr double EVERY_ENTRY = -std::numeric_limits<double>::infinity();
    for (std::uint32_t item = 0; item < item_count; ++item)
        if (visit(item, EVERY_ENTRY) == EVERY_ENTRY)
            return;
}

} // namespace halcyra
