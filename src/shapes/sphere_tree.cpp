// The tree grows from the leaves up. Each pass splits a level's nodes into runs where that pays, and makes each run a
// node of the next level.
#include "shapes/sphere_tree.h"

#include "core/numbers.h"
#include "geometry/bounding_box.h"

#include <optional>
#include <span>

namespace halcyra {
namespace {

/// A run of nodes this short always becomes one node.
constexpr std::size_t BUNCH_SIZE = 4;

/// What a split must save, in tests of the whole run's sphere.
constexpr double SPLIT_OVERHEAD = 3;

using Run = std::span<Sphere_Tree_Node>;

/// A sphere that grows by the least that is needed to hold one more.
struct Hull {
    Vector centre;
    double radius;

    explicit Hull(const Sphere_Tree_Node& node) : centre(node.Centre), radius(std::sqrt(node.Radius2)) {}

    void include(const Sphere_Tree_Node& node)
    {
        const Hull other(node);
        const double distance = length(centre - other.centre);
        if (distance + radius <= other.radius) {
            *this = other;
        } else if (distance + other.radius > radius) {
            const double lean = (radius - other.radius) / distance;
            centre = (1 + lean) / 2 * centre + (1 - lean) / 2 * other.centre;
            radius = (distance + radius + other.radius) / 2;
        }
    }
};

Axis Widest_Axis(Run run)
{
    Extent centres;
    for (const Sphere_Tree_Node& node : run)
        centres.include(node.Centre);
    return longest_axis(centres);
}

/// How many nodes go to the left, if any split pays. A part costs its number of nodes times its squared radius.
std::optional<std::size_t> cheapest_split(Run run)
{
    Tracked_Vector<double, "blob bounding hierarchy"> tail_sizes(run.size());
    Hull tail(run.back());
    for (std::size_t i = run.size(); i-- > 0;) {
        tail.include(run[i]);
        tail_sizes[i] = sqr(tail.radius);
    }

    std::optional<std::size_t> split;
    double least_cost = tail_sizes[0] * (static_cast<double>(run.size()) - SPLIT_OVERHEAD);
    Hull head(run.front());
    for (std::size_t left = 1; left < run.size(); head.include(run[left++])) {
        const double cost =
            sqr(head.radius) * static_cast<double>(left) + tail_sizes[left] * static_cast<double>(run.size() - left);
        if (cost < least_cost) {
            least_cost = cost;
            split = left;
        }
    }
    return split;
}

/// Moves a run into the tree and gives its parent.
Sphere_Tree_Node Fit_Node_Sphere(Run run, Sphere_Tree& tree)
{
    Hull hull(run.front());
    for (const Sphere_Tree_Node& node : run)
        hull.include(node);
    const auto first = static_cast<std::uint32_t>(tree.size());
    tree.insert(tree.end(), run.begin(), run.end());
    return {hull.centre, sqr(hull.radius), first, static_cast<std::uint32_t>(run.size())};
}

void Build_Sphere_Level(Run run, Sphere_Tree& tree, Sphere_Tree& next_level)
{
    std::ranges::stable_sort(run, {}, [axis = Widest_Axis(run)](const auto& node) { return node.Centre[axis]; });
    if (const auto split = run.size() > BUNCH_SIZE ? cheapest_split(run) : std::nullopt) {
        Build_Sphere_Level(run.first(*split), tree, next_level);
        Build_Sphere_Level(run.subspan(*split), tree, next_level);
    } else {
        next_level.push_back(Fit_Node_Sphere(run, tree));
    }
}

} // namespace

Sphere_Tree Build_Bounding_Sphere_Hierarchy(Sphere_Tree leaves)
{
    Sphere_Tree tree, level = std::move(leaves);
    do {
        Sphere_Tree next_level;
        Build_Sphere_Level(level, tree, next_level);
        level = std::move(next_level);
    } while (level.size() > 1);
    tree.push_back(level.front());
    return tree;
}

} // namespace halcyra
