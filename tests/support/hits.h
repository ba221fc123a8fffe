// Asking an object for its hits.
#pragma once

#include "geometry/object.h"

#include <algorithm>
#include <vector>

namespace halcyra {

/// All that an object reports along a line, the nearest first. The direction need not be of unit length.
inline std::vector<Intersection> hits_along(const Object& object, const Line& line)
{
    const auto stack = open_istack();
    object.Methods->All_Intersections(object, Ray(line.Initial, normalised(line.Direction)), *stack);
    std::vector<Intersection> hits(stack->Entries.begin(), stack->Entries.end());
    std::ranges::sort(hits, {}, &Intersection::Depth);
    return hits;
}

inline std::vector<double> depths_along(const Object& object, const Line& line)
{
    std::vector<double> depths;
    for (const Intersection& hit : hits_along(object, line))
        depths.push_back(hit.Depth);
    return depths;
}

inline Vector normal_at(const Intersection& hit)
{
    return hit.Object->Methods->Normal(*hit.Object, hit);
}

} // namespace halcyra
