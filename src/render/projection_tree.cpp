#include "render/projection_tree.h"

namespace halcyra {
namespace {

Grid_Range united(const Grid_Range& a, const Grid_Range& b)
{
    return {std::min(a.low, b.low), std::max(a.high, b.high)};
}

bool covers(const Rectangle& rectangle, Grid_Coordinate x, Grid_Coordinate y)
{
    const bool in_column = rectangle.x.contains(x), in_row = rectangle.y.contains(y);
    return in_column & in_row;
}

/// A list that takes or leaves a node without a branch, since whether a rectangle holds a point is a toss-up.
struct Node_List {
    Tracked_Vector<const Project_Tree_Node*, "vista/light buffer node queue"> room;
    std::size_t size = 0;

    void make_room(std::size_t more)
    {
        if (size + more > room.size())
            room.resize(2 * (size + more));
    }
    void add_if(bool wanted, const Project_Tree_Node& node)
    {
        room[size] = &node;
        size += wanted;
    }
};

/// Kept from ray to ray. A search is done with it before any object is tested.
struct Search_Lists {
    Node_List inner, leaves;
} Node_Queue;

/// The leaves that cover a point. The tree is walked level by level, so that fetches from memory overlap.
auto covering_leaves(const Projection_Tree& tree, Grid_Coordinate x, Grid_Coordinate y, const Buffer_Counters& counters)
{
    auto& [inner, leaves] = Node_Queue;
    inner.size = leaves.size = 0;
    std::size_t tests = 0, next = 0;
    for (auto nodes = tree.top();; nodes = tree.children(*inner.room[next++])) {
        tests += nodes.size();
        inner.make_room(nodes.size());
        leaves.make_room(nodes.size());
        for (const Project_Tree_Node& node : nodes) {
            const bool covered = covers(node.rectangle, x, y);
            inner.add_if(covered & !node.is_leaf(), node);
            leaves.add_if(covered & node.is_leaf(), node);
        }
        if (next == inner.size)
            break;
    }
    count(counters.tests, tests);
    count(counters.hits, inner.size + leaves.size);
    return std::span(leaves.room).first(leaves.size);
}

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
    const Ray_Info ray_info = init_ray_info(ray);
    Priority_Queue queue;
    for (const Project_Tree_Node* leaf : covering_leaves(tree, x, y, counters))
        enqueue_if_hit(queue, scene_tree.Nodes[leaf->index], ray_info, limit);
    return intersect_queued_leaves(queue, ray, limit);
}

void Destroy_Node_Queue()
{
    Node_Queue = {};
}

} // namespace halcyra
