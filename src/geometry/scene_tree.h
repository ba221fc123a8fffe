// The bounding tree over the objects of a frame.
#pragma once

#include "geometry/bounding_tree.h"
#include "geometry/object.h"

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

/// A hit, and the frame-level object that it belongs to.
struct Scene_Hit {
    Intersection hit;
    const Object* object;
};

/// The nearest hit before the depth `limit`.
std::optional<Scene_Hit> Intersect_BBox_Tree(const Ray& ray, double limit = BOUND_HUGE);

/// The same among the leaves of the scene tree that a light buffer or the vista buffer has queued.
std::optional<Scene_Hit> intersect_queued_leaves(Priority_Queue& queue, const Ray& ray, double limit = BOUND_HUGE);

} // namespace halcyra
