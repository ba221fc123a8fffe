// Constructive solid geometry. A difference is an intersection whose later children are inverted.
#pragma once

#include "geometry/object.h"

namespace halcyra {

extern const Method_Table CSG_Union_Methods;        ///< every surface of every child
extern const Method_Table CSG_Merge_Methods;        ///< the surfaces that lie inside no other child
extern const Method_Table CSG_Intersection_Methods; ///< the surfaces that lie inside all other children

/// Its hits name the leaf that was hit, so it has no normal of its own. Inversion changes its kind.
struct CSG : Compound {
    explicit CSG(const Method_Table& methods) : Compound(methods, {COMPOUND_OBJECT}) {}
};

Owned<CSG> Create_CSG_Union();
Owned<CSG> Create_CSG_Merge();
Owned<CSG> Create_CSG_Intersection();

inline bool is_csg(const Object& object)
{
    return object.Type.has(COMPOUND_OBJECT) && !object.Type.has(LIGHT_SOURCE_OBJECT);
}

/// Finds the box, once all children are there.
void Compute_CSG_BBox(CSG& csg);

} // namespace halcyra
