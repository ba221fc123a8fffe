// The bounding tree over the objects of a frame.
#pragma once

#include "geometry/bounding_tree.h"
#include "geometry/hit_search.h"

namespace halcyra {

/// Its leaves number the objects, which it does not own.
struct Scene_Tree : BBox_Tree {
    Tracked_Vector<const Object*, "bounded objects"> Objects;

    const Object& object(const BBox_Tree_Node& leaf) const { return *Objects[leaf.Index]; }
};

/// Empty when the frame has no tree.
inline Scene_Tree scene_tree;

/// Reports the number of objects and builds the tree, in which a light source stands for its `looks_like`. With fewer
/// objects than the threshold it switches bounding off instead, for the rest of the run.
void Build_Scene_Bounding_Tree(const Object_List& objects);

void Destroy_Scene_Bounding_Tree();

/// Hands the search the objects whose boxes its ray enters before the best hit, the nearest first.
void Intersect_BBox_Tree(Hit_Search& search);

} // namespace halcyra
