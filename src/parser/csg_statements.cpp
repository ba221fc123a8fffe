/*
 * Builds one CSG object from the child objects of a statement. The children are read in turn and
 * adjusted as they are added; flags and bounding box of the whole are settled once the list is
 * complete. A difference is built as an intersection whose later children are inverted.
 */
#include "parser/csg_statements.h"

#include "geometry/csg.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"

#include <algorithm>

namespace halcyra {
namespace {

Owned<CSG> create_csg(CSG_Kind kind)
{
    switch (kind) {
    case CSG_Kind::Union: return Create_CSG_Union();
    case CSG_Kind::Merge: return Create_CSG_Merge();
    default: return Create_CSG_Intersection();
    }
}

void add_child(CSG& csg, CSG_Kind kind, Owned<Object> child)
{
    // A difference gets this warning too, having the same methods; the patch is still added.
    if (csg.Methods == &CSG_Intersection_Methods && child->Type.has(PATCH_OBJECT))
        Scene_Warning(0, "Patch objects not allowed in intersection.");
    // The empty list marks the first child, so a difference of A, B and C intersects A with
    // inverted B and inverted C. The list may therefore be reversed only after the last child.
    if (kind == CSG_Kind::Difference && !csg.Children.empty())
        Invert_Object(*child);
    for (const Object_Type passed_up : {PATCH_OBJECT, TEXTURED_OBJECT})
        if (child->Type.has(passed_up))
            csg.Type.set(passed_up);
    child->Type.set(CHILD_OBJECT);
    csg.Children.push_back(std::move(child));
}

Owned<CSG> parse_children(CSG_Kind kind)
{
    auto csg = create_csg(kind);
    while (auto child = Parse_Object())
        add_child(*csg, kind, std::move(child));

    // A ray asks the last child of the statement first.
    std::ranges::reverse(csg->Children);
    const auto is_light = [](const auto& child) { return child->Type.has(LIGHT_SOURCE_OBJECT); };
    csg->Type.set(LIGHTS_ONLY_OBJECT, std::ranges::all_of(csg->Children, is_light));
    if (csg->Children.size() < 2)
        Scene_Warning(1.5, "Should have at least 2 objects in csg.");
    Compute_CSG_BBox(*csg);
    return csg;
}

} // namespace

Owned<Object> Parse_CSG(CSG_Kind kind)
{
    return parse_object_statement([&] { return parse_children(kind); });
}

} // namespace halcyra
