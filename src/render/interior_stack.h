// The interiors that a ray is inside. A new ray starts with none, or with those of its parent (geometry/ray.h).
#pragma once

#include "core/messages.h"
#include "geometry/ray.h"
#include "textures/interior.h"

#include <algorithm>

namespace halcyra {

inline void Clear_Interior_Stack(Ray& ray)
{
    ray.Index = -1;
}

inline void Copy_Interior_Stack(Ray& destination, const Ray& source)
{
    destination.Index = source.Index;
    std::ranges::copy(source.interiors(), destination.Interiors.begin());
}

inline void Push_Interior(Ray& ray, const Interior& interior)
{
    if (ray.Index + 1 == RAY_INTERIOR_CAPACITY)
        Fatal_Error("Too many nested refracting objects.");
    ray.Interiors[++ray.Index] = &interior;
}

inline bool is_inside(const Ray& ray, const Interior& interior)
{
    return std::ranges::find(ray.interiors(), &interior) != ray.interiors().end();
}

/// Takes the interior off the stack, wherever it stands; false when it is not there.
inline bool Remove_Interior(Ray& ray, const Interior& interior)
{
    const auto end = ray.Interiors.begin() + ray.Index + 1;
    const auto entry = std::find(ray.Interiors.begin(), end, &interior);
    if (entry == end)
        return false;
    std::copy(entry + 1, end, entry);
    --ray.Index;
    return true;
}

/// Fog and media reach a ray only while all that it is inside is hollow.
inline bool all_interiors_hollow(const Ray& ray)
{
    return std::ranges::all_of(ray.interiors(), [](const Interior* interior) { return interior->Hollow; });
}

} // namespace halcyra
