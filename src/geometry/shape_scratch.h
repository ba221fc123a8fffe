// Working storage that a shape fills for one ray and reads back before the next.
#pragma once

#include "core/owners.h"

namespace halcyra {

/// A list that belongs to one object and holds what a test of the ray in hand found. The test is asked of a const
/// object, so the list is no part of the object's value; it keeps its room from ray to ray, so that nothing is
/// allocated for a hit, and goes with its object at the end of the frame.
template <class T, Literal DESCRIPTION>
class Shape_Scratch {
public:
    using List = Tracked_Vector<T, DESCRIPTION>;

    /// The list, emptied for a new ray.
    List& for_new_ray() const
    {
        list.clear();
        return list;
    }

    /// The list as the ray in hand has filled it so far.
    List& for_this_ray() const { return list; }

private:
    mutable List list;
};

} // namespace halcyra
