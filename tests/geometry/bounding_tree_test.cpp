/*
 * Checks the bounding tree by comparing what its searches visit with what testing every box in
 * turn gives, over fixed-seed random boxes and over small cases worked by hand. The helpers number
 * each leaf by its box's place in the input, so an item handed to a visitor or stored in a node
 * leads straight back to its box. A visitor steers its search through the limit it returns:
 * BOUND_HUGE keeps everything in reach, a smaller value cuts off what lies farther. Several tests
 * read counters or allocation totals shared by the whole program, so they clear, release or sample
 * these just before the searches they measure. The last two tests render a whole scene with and
 * without the tree.
 */
#include "geometry/bounding_tree.h"

#include "geometry/box.h"
#include "support/matchers.h"
#include "support/program.h"

#include <cmath>
#include <functional>
#include <random>
#include <ranges>

namespace halcyra {
namespace {

using testing::ElementsAre, testing::HasSubstr, testing::IsEmpty;
using Items = std::vector<std::uint32_t>;

// The infinite leaves are the first infinite_count boxes, so a test can tell them by index alone.
// They keep their real boxes as well.
BBox_Tree tree_over(const std::vector<Extent>& boxes, std::size_t infinite_count = 0)
{
    BBox_Node_List leaves;
    for (std::uint32_t i = 0; i < boxes.size(); ++i)
        leaves.push_back({.BBox = make_bbox(boxes[i]), .Index = i, .Infinite = i < infinite_count});
    return Build_BBox_Tree(std::move(leaves));
}

std::vector<Extent> unit_boxes_at(const std::vector<double>& positions)
{
    std::vector<Extent> boxes;
    for (const double x : positions)
        boxes.push_back({{x, 0, 0}, {x + 1, 1, 1}});
    return boxes;
}

// Lists items in the order the search hands them over. The visitor returns BOUND_HUGE each time,
// so no visit shortens the search and the list is complete for the line.
Items items_along(const BBox_Tree& tree, const Line& line)
{
    Items items;
    search_bbox_tree<Nearest_First>(tree, line, BOUND_HUGE, [&](std::uint32_t item, double) {
        items.push_back(item);
        return BOUND_HUGE;
    });
    return items;
}

TEST(BoundingTree, SplitsOnlyWhereItPays)
{
    // Boxes spread evenly stay direct children of the root, four or five alike. The last case has
    // two clusters of three, near 0 and near 100, and there the root gets two children instead of
    // six. A single box still hangs below a root with one entry.
    const std::pair<std::vector<double>, unsigned> cases[] = {
        {{0}, 1}, {{0, 100, 200, 300}, 4}, {{0, 10, 20, 30, 40}, 5}, {{0, 100, 0.1, 100.1, 0.2, 100.2}, 2}};
    for (const auto& [positions, root_children] : cases)
        EXPECT_EQ(tree_over(unit_boxes_at(positions)).root().Entries, root_children);
}

TEST(BoundingTree, VisitsExactlyTheBoxesOnARayInTheirOrder)
{
    std::mt19937 generator(1);
    // Yields multiples of 1/256 from 0 up to, but not including, limit, all exact in a double. The
    // sequence of mt19937 is fixed by the standard and braces evaluate their parts left to right,
    // so the boxes and rays are the same on every platform.
    const auto number = [&](unsigned limit) { return static_cast<double>(generator() % (256 * limit)) / 256; };
    const auto point = [&](unsigned limit) { return Vector{number(limit), number(limit), number(limit)}; };
    std::vector<Extent> boxes;
    for (int i = 0; i < 3000; ++i) {
        const Vector corner = point(40);
        // Every fiftieth box may reach 20 along each axis, the others stay below 3, so a few large
        // boxes overlap many small ones.
        boxes.push_back({corner, corner + point(i % 50 == 0 ? 20 : 3)});
    }
    const BBox_Tree tree = tree_over(boxes);

    clear_frame_statistics();
    constexpr std::size_t RAYS = 100;
    for (std::size_t i = 0; i < RAYS; ++i) {
        // No multiple of 1/256 equals 1.001, so no component of the direction can be zero and
        // normalised() never gets a null vector. Rays parallel to an axis are left to other tests.
        const Line line{point(40), normalised(point(2) - uniform_vector(1.001))};
        Items expected;
        for (std::uint32_t item = 0; item < boxes.size(); ++item)
            if (intersect_box(line, boxes[item]))
                expected.push_back(item);

        const Items visited = items_along(tree, line);
        // This has to stop the test before the order is checked: the projection below dereferences
        // the result of intersect_box, which is empty for a box the ray misses. Boxes with equal
        // entries may come in any order.
        ASSERT_THAT(visited, testing::UnorderedElementsAreArray(expected));
        EXPECT_TRUE(
            std::ranges::is_sorted(visited, {}, [&](auto item) { return intersect_box(line, boxes[item])->entry; }));
    }
    // Trying each box for each ray would take 100 * 3000 = 300 000 tests; the tree must stay below
    // 60 000.
    EXPECT_LT(frame_statistics()[Counter::Bounding_Box_Tests], RAYS * boxes.size() / 5);
}

template <class Width>
class LaneWidth : public testing::Test {
};

// The processor's own width, and wider ones through the vectors' general operations.
using Widths = testing::Types<std::integral_constant<std::size_t, LANE_WIDTH>, std::integral_constant<std::size_t, 4>,
                              std::integral_constant<std::size_t, 8>>;
// Where LANE_WIDTH is itself 4 or 8, that width is run twice, which does no harm.
TYPED_TEST_SUITE(LaneWidth, Widths);

/// What a search visits, and what it counts.
struct Visits {
    // Item and entry depth, in the order of the visits.
    std::vector<std::pair<std::uint32_t, double>> leaves;
    std::uint64_t tests, hits;

    // Compares the order, the exact depths and both counts, so a search that finds the same leaves
    // with one more box test counts as different.
    bool operator==(const Visits&) const = default;
};

/// Each leaf holds a hit a fixed share of the way through its box, which narrows the search from then on.
template <class Order, std::size_t Width>
Visits visits(const BBox_Tree& tree, const std::vector<Extent>& boxes, const Line& line, double limit)
{
    clear_frame_statistics();
    Visits seen;
    // The parameter limit doubles as the running state: the visitor lowers it and returns it. A
    // box entered at 2 and left at 4 brings it down to 2 + 0.3 * 2 = 2.6, and std::min keeps a
    // later, farther box from raising it again. An infinite leaf narrows the search too if the
    // line meets its box.
    search_bbox_tree<Order, Width>(tree, line, limit, [&](std::uint32_t item, double entry) {
        seen.leaves.emplace_back(item, entry);
        if (const auto span = intersect_box(line, boxes[item]))
            limit = std::min(limit, span->entry + 0.3 * (span->exit - span->entry));
        return limit;
    });
    seen.tests = frame_statistics()[Counter::Bounding_Box_Tests];
    seen.hits = frame_statistics()[Counter::Bounding_Box_Hits];
    return seen;
}

TYPED_TEST(LaneWidth, SearchesAsOneLaneDoes)
{
    // Boxes on a coarse grid meet rays along the axes at equal depths, and some of those rays run in their faces; other
    // rays go any way, from anywhere among the boxes. A few infinite leaves stand among them.
    constexpr std::size_t WIDTH = TypeParam::value;
    std::mt19937 generator(4);
    const auto whole = [&](unsigned limit) { return static_cast<double>(generator() % limit); };
    const auto number = [&](unsigned limit) { return static_cast<double>(generator() % (4 * limit)) / 4; };
    const Line lines[] = {
        {{-10, 0, 0}, {1, 0, 0}}, {{0, 0, 10}, {0, -0.0, -1}}, {{5, -5, 0}, {-1, 1, 0}}, {{0, 0, 0}, {0.3, -0.5, 0.8}}};
    // Moved across its way by quarters, into the faces of boxes or between them.
    const auto moved_across = [&](const Line& line) {
        // Is 1 on the axes where the direction is 0, and 0 where it is 1 or -1. The direction <0,
        // 0, -1> gives <1, 1, 0>, so that line shifts in x and y but not along its own way.
        const Vector across = uniform_vector(1) - component_abs(line.Direction);
        return Line{line.Initial + Vector{number(9), number(9), number(9)} * across, line.Direction};
    };
    const auto any_line = [&] {
        Vector direction;
        // Components run from -1 to 0.75 in quarters, so all three can be 0 at once. Such a draw
        // is repeated, since it has no direction to normalise.
        while (direction == Vector{})
            direction = Vector{number(2), number(2), number(2)} - uniform_vector(1);
        return Line{Vector{number(13), number(13), number(13)} - uniform_vector(2), normalised(direction)};
    };
    for (const std::size_t count : {1, 3, 40, 700}) {
        std::vector<Extent> boxes;
        for (std::size_t i = 0; i < count; ++i) {
            const Vector corner{whole(9), whole(9), whole(9)};
            boxes.push_back({corner, corner + Vector{1 + whole(2), 1 + whole(2), 1 + whole(2)}});
        }
        // Gives 0, 0, 3 and 53 infinite leaves for the four counts.
        const BBox_Tree tree = tree_over(boxes, count / 13);
        for (int i = 0; i < 250; ++i) {
            const Line moved = i % 5 == 4 ? any_line() : moved_across(lines[i % 5]);
            // Every third ray gets a limit from 0 to 11.75 in quarters, which can fall exactly on
            // the depth of a box face. As 3 and 5 share no factor, each kind of line is run both
            // with and without such a limit.
            const double limit = i % 3 == 0 ? number(12) : BOUND_HUGE;
            // The extra parentheses keep the macro from splitting its arguments at the commas
            // between the template arguments.
            ASSERT_EQ((visits<Nearest_First, WIDTH>(tree, boxes, moved, limit)),
                      (visits<Nearest_First, 1>(tree, boxes, moved, limit)))
                << count << " " << i;
            ASSERT_EQ((visits<Nearer_Child_First, WIDTH>(tree, boxes, moved, limit)),
                      (visits<Nearer_Child_First, 1>(tree, boxes, moved, limit)))
                << count << " " << i;
        }
    }
}

TEST(BoundingTree, TheDepthFirstWalkMeetsEveryBoxOnARayAndFindsTheNearestHit)
{
    std::mt19937 generator(2);
    const auto number = [&](unsigned limit) { return static_cast<double>(generator() % (256 * limit)) / 256; };
    const auto point = [&](unsigned limit) { return Vector{number(limit), number(limit), number(limit)}; };
    for (const std::size_t count : {1, 5, 40, 2000}) {
        std::vector<Extent> boxes;
        for (std::size_t i = 0; i < count; ++i) {
            const Vector corner = point(40);
            boxes.push_back({corner, corner + point(i % 50 == 0 ? 20 : 3)});
        }
        // Only the run with 2000 boxes has infinite leaves, ten of them.
        const BBox_Tree tree = tree_over(boxes, count / 200);
        for (int i = 0; i < 100; ++i) {
            const Line line{point(40), normalised(point(2) - uniform_vector(1.001))};
            // Each box holds a hit a fixed share of the way through it. A walk from inside enters it behind the start.
            std::vector<std::optional<double>> hits(count);
            std::optional<double> nearest;
            Items expected;
            for (std::uint32_t item = 0; item < count; ++item)
                if (item < count / 200)
                    expected.push_back(item);
                else if (const auto span = intersect_box(line, boxes[item])) {
                    expected.push_back(item);
                    hits[item] = span->entry + 0.3 * (span->exit - span->entry);
                    nearest = std::min(nearest.value_or(BOUND_HUGE), *hits[item]);
                }

            Items all;
            // The first walk never narrows, so it must meet every expected item. No order is
            // checked, because going to the nearer child first does not sort the leaves by depth.
            search_bbox_tree<Nearer_Child_First>(tree, line, BOUND_HUGE, [&](std::uint32_t item, double) {
                all.push_back(item);
                return BOUND_HUGE;
            });
            ASSERT_THAT(all, testing::UnorderedElementsAreArray(expected));

            // The second walk narrows to the nearest hit so far. It may skip boxes, but not the
            // one with the nearest hit; as both sides take their value from hits, the result can
            // be compared exactly.
            double found = BOUND_HUGE;
            search_bbox_tree<Nearer_Child_First>(tree, line, BOUND_HUGE, [&](std::uint32_t item, double entry) {
                if (hits[item]) {
                    // The walk may report a negative entry when the ray starts inside the box, so
                    // it is raised to 0 before the comparison.
                    EXPECT_NEAR(std::max(entry, 0.0), intersect_box(line, boxes[item])->entry, 1e-6);
                    found = std::min(found, *hits[item]);
                }
                return found;
            });
            EXPECT_EQ(found, nearest.value_or(BOUND_HUGE));
        }
    }
    EXPECT_EQ(queue_overflow.borrowed(), 0U);
}

/// Up to the rounding of a box to single precision.
bool holds(const Extent& outer, const Extent& inner)
{
    // The slack grows with the coordinate: about 1e-6 near 0, about 0.01 at 1e4 and about 1 at
    // 1e6, as the rounding to single precision grows too.
    const auto near_or_below = [](double a, double b) { return a <= b + 1e-6 * (std::abs(b) + 1); };
    for (const Axis axis : AXES)
        if (!near_or_below(outer.lower[axis], inner.lower[axis])
            || !near_or_below(inner.upper[axis], outer.upper[axis]))
            return false;
    return true;
}

TEST(BoundingTree, HoldsEveryLeafOnceWithinTheBoxesOfAllItsParents)
{
    std::mt19937 generator(3);
    const auto number = [&](double scale) { return scale * static_cast<double>(generator() % 65536) / 65536; };
    // Spread evenly, in a few tight clusters, along a line, and half of them on one spot.
    const std::function<Vector(std::size_t)> places[] = {
        [&](std::size_t) {
            return Vector{number(100), number(100), number(100)};
        },
        [&](std::size_t i) {
            // The remainders by 5 and by 3 combine to 15 clusters, each corner within 1 of a grid
            // point 1e4 apart from the next.
            return Vector{i % 5 * 1e4 + number(1), number(1), i % 3 * 1e4 + number(1)};
        },
        [&](std::size_t) {
            return Vector{number(1e6), 0, 0};
        },
        [&](std::size_t i) {
            return i % 2 ? Vector{1, 2, 3} : Vector{number(10), number(10), number(10)};
        },
    };
    for (const std::size_t count : {1'500, 40'000})
        for (const auto& place : places) {
            std::vector<Extent> boxes;
            for (std::size_t i = 0; i < count; ++i) {
                const Vector corner = place(i);
                boxes.push_back({corner, corner + Vector{number(2), number(2), number(2)}});
            }
            const BBox_Tree tree = tree_over(boxes);
            // A tree of n leaves whose inner nodes all have two or more children has at most 2n -
            // 1 nodes, so this bound leaves two to spare.
            ASSERT_LE(tree.Nodes.size(), 2 * count + 1);

            std::vector<int> seen(count);
            std::vector<const BBox_Tree_Node*> pending{&tree.root()};
            while (!pending.empty()) {
                const BBox_Tree_Node& node = *pending.back();
                pending.pop_back();
                if (node.is_leaf()) {
                    ++seen[node.Index];
                    EXPECT_TRUE(holds(node.BBox.extent(), boxes[node.Index])) << node.Index;
                    continue;
                }
                // Checking each child against its direct parent is enough: going down level by
                // level, this covers all the parents above a leaf.
                for (const BBox_Tree_Node& child : tree.children(node)) {
                    ASSERT_TRUE(holds(node.BBox.extent(), child.BBox.extent()));
                    pending.push_back(&child);
                }
            }
            // Counts the leaves seen exactly once, so both a lost leaf and a repeated one make the
            // number fall short.
            EXPECT_EQ(std::ranges::count(seen, 1), count);
        }
}

TEST(BoundingTree, KeepsBoxesInARowInTheirOrderAlongIt)
{
    // Every split of boxes in a row falls across the row, so the leaves come in the row's order, child after child,
    // however the boxes were given. The positions differ in the low bits of their centres only, change sign, span
    // magnitudes, or are more than are grouped in order.
    std::mt19937 generator(5);
    // Each row rises strictly with i. In the third, i = 9 gives 1.25 * 2 = 2.5, and the seventh
    // step of a group, 1.75 times its power of two, stays below the next power.
    const std::function<double(std::size_t)> rows[] = {
        [](std::size_t i) { return 1 + static_cast<double>(i) / (1 << 20); },
        [](std::size_t i) { return (static_cast<double>(i) - 500) * 3; },
        [](std::size_t i) { return std::ldexp(1.0 + static_cast<double>(i % 7) / 8, static_cast<int>(i / 7)); },
        [](std::size_t i) { return static_cast<double>(i) / 64; },
    };
    // Matched to rows by position, so the two arrays must change together.
    const std::size_t counts[] = {1'000, 1'000, 120, 40'000};
    for (std::size_t row = 0; row < std::size(rows); ++row) {
        std::vector<double> positions;
        for (std::size_t i = 0; i < counts[row]; ++i)
            positions.push_back(rows[row](i));
        std::ranges::shuffle(positions, generator);
        std::vector<Extent> boxes;
        // The boxes have no width in x, so none overlap and the order of their centres is the
        // order of the positions.
        for (const double x : positions)
            boxes.push_back({{x, 0, 0}, {x, 1e-6, 1e-6}});
        const BBox_Tree tree = tree_over(boxes);

        std::vector<double> leaves;
        std::vector<const BBox_Tree_Node*> pending{&tree.root()};
        while (!pending.empty()) {
            const BBox_Tree_Node& node = *pending.back();
            pending.pop_back();
            if (node.is_leaf())
                leaves.push_back(positions[node.Index]);
            // The last child pushed is the first popped, so pushing in reverse visits the children
            // from first to last. A leaf reaches this loop too and must have no children to offer.
            for (const BBox_Tree_Node& child : std::views::reverse(tree.children(node)))
                pending.push_back(&child);
        }
        // A list with leaves missing could still be sorted, so the size is checked as well.
        EXPECT_EQ(leaves.size(), positions.size()) << row;
        EXPECT_TRUE(std::ranges::is_sorted(leaves)) << row;
    }
}

TEST(BoundingTree, ARayInAFaceMeetsTheBoxAndOneThatHasLeftItDoesNot)
{
    const BBox_Tree tree = tree_over(unit_boxes_at({0}));
    // Boxes side by side are tested together.
    const BBox_Tree two = tree_over(unit_boxes_at({0, 3})), three = tree_over(unit_boxes_at({0, 3, 6}));
    // Dividing by 0.0 and by -0.0 gives infinities of opposite sign, so a ray lying in a face must
    // give the same answer for both.
    for (const double zero : {0.0, -0.0}) {
        EXPECT_THAT(items_along(tree, {{0, 1, -5}, {zero, zero, 1}}), ElementsAre(0));
        EXPECT_THAT(items_along(tree, {{0, 1.001, -5}, {zero, zero, 1}}), IsEmpty());
        // Starts on the far face and heads outwards: touching a box only at the start, on the way
        // out, does not count as meeting it.
        EXPECT_THAT(items_along(tree, {{0.5, 0.5, 1}, {zero, zero, 1}}), IsEmpty());
        EXPECT_THAT(items_along(two, {{-5, 1, 0}, {1, zero, zero}}), ElementsAre(0, 1));
        // Starts on the near face of the box from 3 to 4 and heads into it, so that box counts, at
        // depth 0, before the one at depth 3.
        EXPECT_THAT(items_along(two, {{4, 1, 1}, {-1, zero, zero}}), ElementsAre(1, 0));
        EXPECT_THAT(items_along(two, {{3, 1, -5}, {zero, zero, 1}}), ElementsAre(1));
        EXPECT_THAT(items_along(two, {{-5, 1.001, 0}, {1, zero, zero}}), IsEmpty());
        EXPECT_THAT(items_along(three, {{6.5, 0.5, 1}, {zero, zero, 1}}), IsEmpty());
        EXPECT_THAT(items_along(three, {{10, 0, 0.5}, {-1, zero, zero}}), ElementsAre(2, 1, 0));
    }
    // A box without thickness is entered and left at the same depth and is still met.
    EXPECT_THAT(items_along(tree_over({{{0, 0, 0}, {1, 1, 0}}}), {{0.5, 0.5, -5}, {0, 0, 1}}), ElementsAre(0));
    EXPECT_THAT(items_along(tree_over({}), {{}, {0, 0, 1}}), IsEmpty());
}

TEST(BoundingTree, EveryRayVisitsInfiniteAndOverflowedBoxes)
{
    // Starts in front of the boxes and points away from them, so only a leaf treated as infinite
    // can be visited.
    const Line away{{-5, 0, 0}, {-1, 0, 0}};
    EXPECT_THAT(items_along(tree_over(unit_boxes_at({0, 1}), 2), away), testing::UnorderedElementsAre(0, 1));
    // Item 0 is marked infinite. Items 3 and 6 become so through their boxes: one is not a number,
    // the other, at 1e300, lies far beyond the range of single precision.
    EXPECT_THAT(items_along(tree_over(unit_boxes_at({0, 1, 2, std::nan(""), 4, 5, 1e300, 7, 8}), 1), away),
                testing::UnorderedElementsAre(0, 3, 6));
}

TEST(BoundingTree, HoldsAnyNumberOfCoincidentBoxes)
{
    // No split can separate these boxes. Half of them are marked infinite below, and each half is
    // more than 16 bits can count.
    const auto boxes = unit_boxes_at(std::vector(140'000, 0.0));
    const BBox_Tree tree = tree_over(boxes, 70'000);
    const Line line{{-5, 0.5, 0.5}, {1, 0, 0}};
    EXPECT_EQ(items_along(tree, line).size(), boxes.size());

    std::size_t walked = 0;
    search_bbox_tree<Nearer_Child_First>(tree, line, BOUND_HUGE, [&](std::uint32_t, double) {
        ++walked;
        return BOUND_HUGE;
    });
    EXPECT_EQ(walked, boxes.size());
}

TEST(BoundingTree, ASearchEndsAtItsLimitAndOutlastsAnotherWithinItWithoutAllocating)
{
    const BBox_Tree tree = tree_over(unit_boxes_at({0, 2, 4, 6, 8, 10, 12, 14}));
    const Line line{{-1, 0.5, 0.5}, {1, 0, 0}};
    const auto nested_search = [&] {
        Items items;
        search_bbox_tree<Nearest_First>(tree, line, BOUND_HUGE, [&](std::uint32_t item, double) {
            items.push_back(item);
            EXPECT_EQ(items_along(tree, line).size(), 8U);
            // The boxes are entered at depths 1, 3, 5, 7, 9 and so on. A limit of 7 still admits
            // item 3, entered at exactly 7, and ends the search before item 4. Each visit runs a
            // full search of its own, which must leave the outer one's queue untouched.
            return 7.0;
        });
        return items;
    };
    EXPECT_THAT(nested_search(), ElementsAre(0, 1, 2, 3));

    // Sampled after a first run, so anything set up once is already included. The lists of items
    // are freed again by the time the total is compared.
    const std::size_t live = allocation_statistics().live;
    nested_search();
    EXPECT_EQ(allocation_statistics().live, live);
    EXPECT_EQ(queue_overflow.borrowed(), 0U);
}

TEST(BoundingTree, ItemsWithoutATreeAreAllVisitedInTheirOrderUntilASearchEnds)
{
    const Line line{{-5, 0.5, 0.5}, {1, 0, 0}};
    const auto items_before_end = [&](const BBox_Tree& tree, std::uint32_t last) {
        std::vector<std::pair<std::uint32_t, double>> seen;
        search_items<Nearest_First>(tree, 4, line, 1, [&](std::uint32_t item, double entry) {
            seen.emplace_back(item, entry);
            // A limit of minus infinity ends the search after this item. Passing 9 as last, an
            // index that none of the four items has, lets it run to the end.
            return item == last ? -std::numeric_limits<double>::infinity() : 1;
        });
        return seen;
    };
    // Without a tree there is no box to enter, and items come with this depth instead.
    constexpr double EVERY = -std::numeric_limits<double>::infinity();
    EXPECT_THAT(items_before_end(BBox_Tree{}, 9),
                ElementsAre(std::pair(0U, EVERY), std::pair(1U, EVERY), std::pair(2U, EVERY), std::pair(3U, EVERY)));
    EXPECT_THAT(items_before_end(BBox_Tree{}, 1), ElementsAre(std::pair(0U, EVERY), std::pair(1U, EVERY)));
    // With a tree, its boxes and the limit choose.
    EXPECT_THAT(items_before_end(tree_over(unit_boxes_at({0, 20, 40, 60})), 9), IsEmpty());
    // The line starts at -5, inside the box from -5.5 to -4.5, so the entry lies 0.5 behind the
    // start. The other boxes begin 25 or more away, past the limit of 1.
    EXPECT_THAT(items_before_end(tree_over(unit_boxes_at({-5.5, 20, 40, 60})), 9), ElementsAre(std::pair(0U, -0.5)));
}

TEST(BoundingTree, SearchesThatOverflowTheirRoomNestedKeepItFromRayToRay)
{
    // So many coincident boxes fill one node, and every one of them waits in the queue at once.
    const auto boxes = unit_boxes_at(std::vector(1000, 0.0));
    const BBox_Tree tree = tree_over(boxes);
    const Line line{{-5, 0.5, 0.5}, {1, 0, 0}};
    const auto nested_searches = [&] {
        std::size_t outer = 0, inner = 0;
        search_bbox_tree<Nearest_First>(tree, line, BOUND_HUGE, [&](std::uint32_t, double) {
            // The inner search runs during the first outer visit, while the other 999 boxes are
            // still waiting, so both queues need their extra room at the same time.
            if (outer++ == 0)
                inner = items_along(tree, line).size();
            return BOUND_HUGE;
        });
        return std::pair(outer, inner);
    };

    // Drops room kept by earlier searches, so that the total sampled next is a true starting
    // point. The first run must then leave more allocated than before, the second must add
    // nothing, and the final release must return to the start.
    queue_overflow.release();
    const std::size_t live = allocation_statistics().live;
    EXPECT_EQ(nested_searches(), std::pair(boxes.size(), boxes.size()));
    const std::size_t kept = allocation_statistics().live;
    EXPECT_GT(kept, live);
    EXPECT_EQ(nested_searches(), std::pair(boxes.size(), boxes.size()));
    EXPECT_EQ(allocation_statistics().live, kept);
    queue_overflow.release();
    EXPECT_EQ(allocation_statistics().live, live);
}

// The shapes are hard to bound: a plane clipped to the outside of a sphere stays infinite, scale
// -1 turns the sphere's corners round and moves it to <-4, 0, 0>, and some intersections are
// bounded by one part only. Adding or removing an object here can change the count of 11 that the
// threshold test relies on.
const std::string AWKWARD_OBJECTS = R"(
    camera { location <0, 7, -11> look_at 0 }
    light_source { <5, 12, -9>, rgb 1 looks_like { sphere { 0, 0.1 } } }
    light_source { <-3, 2, -4>, rgb 0.3 looks_like { sphere { 0, 0.3 pigment { rgb 1 } } } }
    #default { pigment { rgb <1, 0.8, 0.5> } }
    plane { y, -1.1 clipped_by { sphere { 0, 2 inverse } } translate 0.1 * x }
    sphere { <4, 0, 0>, 1 scale -1 }
    cone { <4, -1, 0>, -1, <4, 1, 0>, 0.5 }
    intersection { sphere { 0, 1 } disc { 0, <0, 1, -1>, 0.2 } translate <-2, 0, -3> }
    intersection { box { -1, 1 } union { sphere { 1, 0.7 inverse } sphere { 1, 0.3 } } translate <2, 0, -3> }
    intersection { box { -1, 1 } quadric { <-1, 0, -1>, 0, 0, 0.3 } translate <-3, 0, 3> }
    quadric { <1, 0, -1>, 0, 0.5 * y, 0 clipped_by { box { <-2, -0.3, -2>, <2, 0.3, 2> } } translate <3, 1, 3> }
    union { torus { 1, 0.3 } triangle { 0, 2 * y, x } scale <1, -1, 1> translate 2 * y }
)";

TEST(SceneTree, ThePictureIsTheSameWithAndWithoutIt)
{
    const std::string size = "+W96 +H72 ";
    // The picture made without the tree is the reference. The second render has the tree but
    // neither buffer, the third leaves the buffers at their defaults, so a mismatch in just one of
    // them shows where to look.
    const Picture without = render(AWKWARD_OBJECTS, size + "Bounding=off");
    EXPECT_EQ(render(AWKWARD_OBJECTS, size + "Bounding_Threshold=1 Vista_Buffer=off Light_Buffer=off"), without);
    EXPECT_EQ(render(AWKWARD_OBJECTS, size + "Bounding_Threshold=1"), without);
}

TEST(SceneTree, IsBuiltFromTheThresholdOn)
{
    // The threshold is inclusive: the scene's 11 objects build the tree at 11 and not at 12.
    // Whether it was built is read from the "Bounding Box" line in the messages.
    const Outcome at_threshold = run_scene(AWKWARD_OBJECTS, "Bounding_Threshold=11");
    EXPECT_THAT(at_threshold.messages, HasSubstr("Scene contains 11 frame level objects; 1 infinite."));
    EXPECT_THAT(at_threshold.messages, HasSubstr("Bounding Box"));
    EXPECT_THAT(run_scene(AWKWARD_OBJECTS, "Bounding_Threshold=12").messages, testing::Not(HasSubstr("Bounding Box")));
}

} // namespace
} // namespace halcyra
