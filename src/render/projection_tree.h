#pragma once

#include "core/owners.h"

namespace halcyra {

struct Project_Tree_Node {};
using Projection_Tree = Tracked_Vector<Project_Tree_Node, "projection tree node">;

} // namespace halcyra
