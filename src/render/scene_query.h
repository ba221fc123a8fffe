// The questions that rays ask of the scene: what a ray hits first, what lies on a shadow ray between a point and a
// light, and which objects hold a point. Each is answered by the quickest search the frame offers: every object in
// turn, the scene's bounding tree, the vista buffer, or the light's buffer.
#pragma once

#include "core/counters.h"
#include "core/run_state.h"
#include "geometry/hit_search.h"
#include "geometry/scene_tree.h"
#include "render/frame.h"
#include "render/light_buffers.h"
#include "render/trace_context.h"

namespace halcyra {

/// Forgets what the searches of the frame have learnt: the pruned trees of the buffers' tiles, the lights' last
/// blockers, the shapes' scratch and the room that searches borrow past their own. Called once a frame, before its
/// first ray.
void Reset_Search_Caches();

/// Gives back the room that the caches hold, and the stacks of hits kept for reuse, at the end of the frame.
void Release_Search_Caches();

/// Hands the search the objects that its ray may hit before its limit.
void Find_Nearest_Hit(Hit_Search& search);

/// The same for a ray from the camera through a column of the row in hand.
void Find_Nearest_Camera_Hit(Hit_Search& search, int column);

/// Hands the search of a ray that points at the light the objects that may lie on it before the search's limit, by way
/// of the light's buffer where the ray's context allows it. Among every object in turn only those that `may_block`,
/// and each of them counts as a shadow ray test; a tree counts as one and leaves it to the caller to pass over what it
/// hands on that cannot block.
template <class May_Block>
void Find_Next_Blocker(Hit_Search& search, Light_Source& light, const Trace_Context& context,
                       const May_Block& may_block)
{
    if (!run_state.bounding) {
        for (const auto& object : frame.objects)
            if (counted(Counter::Shadow_Ray_Tests, may_block(*object)))
                search.test(*object);
        return;
    }
    count(Counter::Shadow_Ray_Tests);
    if (context.light_buffers && has_light_buffer(light))
        Intersect_Light_Tree(search, light);
    else
        Intersect_BBox_Tree(search);
}

/// Calls `visit(object)` for each object of the scene tree whose boxes hold the point, in the tree's order.
template <class Visit>
void visit_leaves_around(const Vector& point, const Visit& visit)
{
    const auto holds = [&](const BBox& box) __attribute__((always_inline))
    {
        const Vector lower = box.lower(), upper = box.upper();
        return std::ranges::none_of(AXES,
                                    [&](Axis axis) { return point[axis] < lower[axis] || point[axis] > upper[axis]; });
    };
    Traversal_Scratch scratch;
    Search_Queue<Last_Added_First> queue(scratch.queue);
    const auto add_if_held = [&](const BBox_Tree_Node& node) __attribute__((always_inline))
    {
        if (holds(node.BBox))
            queue.add({0, &node});
    };
    add_if_held(scene_tree.root());
    traverse(
        queue, [&]() __attribute__((always_inline)) { return queue.has_next(); },
        [&](Queue_Entry next) __attribute__((always_inline)) {
            const BBox_Tree_Node& node = *next.Node;
            if (node.is_leaf()) {
                visit(scene_tree.object(node));
                return;
            }
            const auto children = scene_tree.children(node);
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                add_if_held(*child);
        });
}

/// Calls `visit(object)` for each object that may hold the point: every object in turn, or those whose boxes in the
/// tree hold the point as the tree's boxes store it.
template <class Visit>
void Visit_Objects_Around(const Vector& point, const Visit& visit)
{
    if (!run_state.bounding)
        for (const auto& object : frame.objects)
            visit(*object);
    else if (!scene_tree.empty())
        visit_leaves_around(widened(narrowed(point)), visit);
}

} // namespace halcyra
