/*
 * Finds the grid cell for a sphere's bounding box and stores samples under such cells. An
 * insertion adds parents above the root until it covers the cell, then walks down level by level,
 * making the nodes that are missing. Nodes refer to one another by index; the root keeps index 0,
 * so a 0 among the children can mean none.
 */
#include "render/octree.h"

#include "core/numbers.h"

namespace halcyra {
namespace {

/// Where the grid begins on each axis, so that no index is negative.
constexpr double GRID_ORIGIN = -1e7;
constexpr double LARGEST_INDEX = 1e9;
constexpr int EXPONENT_BIAS = 127;

double edge_of(int size)
{
    return std::ldexp(1.0, size - EXPONENT_BIAS);
}

Octree_Node empty_node(const Octree_Node_Id& id)
{
    const double edge = edge_of(id.size);
    Vector corner;
    for (const Axis axis : AXES)
        corner[axis] = edge * id.index[axis] + GRID_ORIGIN;
    return {id, corner - uniform_vector(edge / 2), corner + uniform_vector(1.5 * edge)};
}

Octree_Node_Id Octree_Parent_Id(const Octree_Node_Id& id)
{
    return {{id.index[X] / 2, id.index[Y] / 2, id.index[Z] / 2}, id.size + 1};
}

/// The cell around `id` that has at least the given size.
Octree_Node_Id ancestor(Octree_Node_Id id, int size)
{
    while (id.size < size)
        id = Octree_Parent_Id(id);
    return id;
}

int child_index(const Octree_Node_Id& id)
{
    // The lowest bit of each index tells the half of the parent: {5, 2, 3} gives 4 + 0 + 1 = 5.
    return id.index[X] % 2 * 4 + id.index[Y] % 2 * 2 + id.index[Z] % 2;
}

std::uint32_t append(Octree& tree, Octree_Node node)
{
    tree.nodes.push_back(std::move(node));
    return static_cast<std::uint32_t>(tree.nodes.size() - 1);
}

void Octree_Grow_Root(Octree& tree)
{
    const Octree_Node_Id id = tree.nodes.front().id;
    // The old root moves to the end and its parent takes over index 0. No node refers to the root,
    // and the indices of its children stay valid.
    const std::uint32_t old_root = append(tree, std::exchange(tree.nodes.front(), empty_node(Octree_Parent_Id(id))));
    tree.nodes.front().children[child_index(id)] = old_root;
}

double largest_component(const Vector& v)
{
    return std::max({v.x, v.y, v.z});
}

std::optional<Octree_Node_Id> Octree_Node_Id_Box(const Vector& low, const Vector& high)
{
    const auto extent = static_cast<float>(largest_component(high - low));
    if (!is_finite(high - low) || extent < 0 || !std::isnormal(extent) || largest_component(-low) > -GRID_ORIGIN)
        return std::nullopt;

    // An extent of 0.3 gives size 125: an edge of 0.25, and an extended box 0.5 wide. The next
    // smaller box, 0.25 wide, could not hold it.
    Octree_Node_Id id{.size = std::ilogb(extent) + EXPONENT_BIAS};
    // Keeps the indices within an int. Near the point 0, an edge of 1/128 would give 1.28e9, so
    // 1/64 is the smallest there.
    while ((largest_component(component_abs(low)) - GRID_ORIGIN) / edge_of(id.size) > LARGEST_INDEX)
        ++id.size;
    for (const Axis axis : AXES)
        id.index[axis] = to_integer((low[axis] - GRID_ORIGIN) / edge_of(id.size));

    // The box may fit the cell of its low corner or one of the seven beyond it; if not, try cells twice as large.
    for (;; id = Octree_Parent_Id(id))
        for (int step = 0; step < 8; ++step) {
            const auto& [x, y, z] = id.index;
            const Octree_Node cell = empty_node({{x + step / 4, y + step / 2 % 2, z + step % 2}, id.size});
            if (cell.holds(low) && cell.holds(high))
                return cell.id;
        }
}

} // namespace

std::optional<Octree_Node_Id> Octree_Node_Id_Sphere(const Vector& centre, double radius)
{
    return Octree_Node_Id_Box(centre - uniform_vector(radius), centre + uniform_vector(radius));
}

void Octree_Insert(Octree& tree, const Octree_Block& block, const Octree_Node_Id& id)
{
    if (tree.nodes.empty())
        append(tree, empty_node(id));
    // A cell larger than the root is returned unchanged, so it differs too and the root grows.
    while (ancestor(id, tree.nodes.front().id.size) != tree.nodes.front().id)
        Octree_Grow_Root(tree);

    std::uint32_t node = 0;
    while (tree.nodes[node].id != id) {
        const Octree_Node_Id next = ancestor(id, tree.nodes[node].id.size - 1);
        std::uint32_t child = tree.nodes[node].children[child_index(next)];
        if (child == 0) {
            child = append(tree, empty_node(next));
            // Looked up anew, because the append may have moved the nodes in memory.
            tree.nodes[node].children[child_index(next)] = child;
        }
        node = child;
    }
    tree.nodes[node].blocks.push_back(block);
}

} // namespace halcyra
