/*
 * Builds the frame's bounding tree from the boxes of its visible objects and walks it for each ray
 * search. Build, search and destroy share the global scene_tree, whose plain pointers need the
 * objects to stay alive while it is searched.
 */
#include "geometry/scene_tree.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"

namespace halcyra {
namespace {

/// What a ray can hit of a frame-level object; null for a light source that looks like nothing.
const Object* visible_part(const Object& object)
{
    if (!object.Type.has(LIGHT_SOURCE_OBJECT))
        return &object;
    const Object_List& looks_like = static_cast<const Compound&>(object).Children;
    return looks_like.empty() ? nullptr : looks_like.front().get();
}

} // namespace

void Build_Scene_Bounding_Tree(const Object_List& objects)
{
    Scene_Tree tree;
    BBox_Node_List leaves;
    long infinite_count = 0;
    for (const auto& object : objects)
        if (const Object* const part = visible_part(*object)) {
            const bool infinite = part->Flags.has(INFINITE_FLAG);
            infinite_count += infinite;
            // The index is taken before the push and equals the part's position in tree.Objects,
            // so skipped lights leave no gap: an object, a bare light and another object give
            // leaves 0 and 1.
            leaves.push_back(
                {.BBox = part->BBox, .Index = static_cast<std::uint32_t>(leaves.size()), .Infinite = infinite});
            tree.Objects.push_back(part);
        }

    const long total = std::ssize(leaves);
    Render_Message("\nScene contains %ld frame level objects; %ld infinite.\n", total, infinite_count);
    if (total < options.bounding_threshold)
        run_state.bounding = false;
    if (!run_state.bounding)
        return;

    tree.Nodes = Build_BBox_Tree(std::move(leaves)).Nodes;
    scene_tree = std::move(tree);
}

void Destroy_Scene_Bounding_Tree()
{
    scene_tree = {};
}

void Intersect_BBox_Tree(Hit_Search& search)
{
    search_bbox_tree<Nearest_First>(scene_tree, search.ray, search.limit, [&](std::uint32_t item, double) {
        // The limit is read after the test, so the walk receives any change that a new hit made to
        // it.
        search.test(*scene_tree.Objects[item]);
        return search.limit;
    });
}

} // namespace halcyra
