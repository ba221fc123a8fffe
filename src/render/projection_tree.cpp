#include "render/projection_tree.h"

namespace halcyra {
namespace {

Grid_Range united(const Grid_Range& a, const Grid_Range& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

/// Queues the leaves that cover one point.
struct Leaf_Search {
    const Projection_Tree& tree;
    Grid_Coordinate x, y;
    Ray_Info ray;
    double limit;
    Priority_Queue queue = {};
    std::uint64_t tests = 0, hits = 0;

    void visit(std::span<const Project_Tree_Node> nodes)
    {
        tests += nodes.size();
        for (const Project_Tree_Node& node : nodes) {
            const bool in_column = node.rectangle.x.contains(x), in_row = node.rectangle.y.contains(y);
            if (!(in_column & in_row)) // one branch, where four would each be a toss-up
                continue;
            ++hits;
            if (node.is_leaf())
                enqueue_if_hit(queue, scene_tree.Nodes[node.index], ray, limit);
            else
                visit(tree.children(node));
        }
    }
};

} // namespace

void Projection_Tree_Builder::close_group(std::size_t group)
{
    const auto members = std::span(pending).subspan(group);
    if (members.size() < 2)
        return;

    Project_Tree_Node parent{members.front().rectangle, static_cast<std::uint32_t>(tree.nodes.size()),
                             static_cast<std::uint32_t>(members.size())};
    for (const Project_Tree_Node& member : members) {
        parent.rectangle = {united(parent.rectangle.x, member.rectangle.x),
                            united(parent.rectangle.y, member.rectangle.y)};
        tree.nodes.push_back(member);
    }
    pending.resize(group + 1);
    pending.back() = parent;
}

const Projection_Tree& Projection_Tree_Builder::finish()
{
    close_group(0);
    if (!pending.empty())
        tree.nodes.push_back(pending.front());
    std::swap(tree, finished);
    tree.nodes.clear();
    pending.clear();
    return finished;
}

std::optional<Scene_Hit> intersect_projection_tree(const Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y,
                                                   const Ray& ray, double limit, const Buffer_Counters& counters)
{
    Leaf_Search search{tree, x, y, init_ray_info(ray), limit};
    search.visit(tree.top());
    count(counters.tests, search.tests);
    count(counters.hits, search.hits);
    return intersect_queued_leaves(search.queue, ray, limit);
}

} // namespace halcyra
