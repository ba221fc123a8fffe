// A hierarchy of spheres over numbered items: the elements of a blob.
#pragma once

#include "core/owners.h"
#include "core/vector.h"

#include <cstdint>

namespace halcyra {

struct Sphere_Tree_Node {
    Vector Centre;
    double Radius2 = 0;
    std::uint32_t Index = 0;   ///< of a leaf's item, or of an inner node's first child
    std::uint32_t Entries = 0; ///< the number of children
};

/// The children of a node are adjacent, and the root comes last.
using Sphere_Tree = Tracked_Vector<Sphere_Tree_Node, "blob bounding hierarchy">;

/// From at least one leaf.
Sphere_Tree Build_Bounding_Sphere_Hierarchy(Sphere_Tree leaves);

/// Calls `visit(item)` for each leaf under `node` that passes the test `reaches(node)`, as all above it did.
template <class Reaches, class Visit>
void visit_sphere_tree(const Sphere_Tree& tree, const Sphere_Tree_Node& node, const Reaches& reaches,
                       const Visit& visit)
{
    for (std::uint32_t i = node.Entries; i-- > 0;) {
        const Sphere_Tree_Node& child = tree[node.Index + i];
        if (!reaches(child))
            continue;
        if (child.Entries == 0)
            visit(child.Index);
        else
            visit_sphere_tree(tree, child, reaches, visit);
    }
}

} // namespace halcyra
