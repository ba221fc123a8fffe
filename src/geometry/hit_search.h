#pragma once

#include "geometry/object.h"

#include <ranges>

namespace halcyra {

/// The search for the nearest hit of one ray, among objects that are handed to it one by one. The best hit stays on the
/// stack that its object pushed it on, and lasts as long as the search does.
class Hit_Search {
public:
    explicit Hit_Search(const Ray& along, double before = BOUND_HUGE) : ray(along), limit(before) {}

    /// Keeps the object's nearest hit if that comes before the limit. Of equal depths the last one pushed wins, and a
    /// depth that is NaN never does. It is part of every loop over candidates, so it is built into each.
    [[gnu::always_inline]] void test(const Object& candidate)
    {
        if (&candidate == known_miss || !(candidate.Bound.empty() || Ray_In_Bound(ray, candidate.Bound)))
            return;
        trial->Entries.clear();
        if (!candidate.Methods->All_Intersections(candidate, ray, *trial))
            return;

        const Intersection* const earlier = hit;
        for (Intersection& entry : std::views::reverse(trial->Entries))
            if (entry.Depth < limit) {
                limit = entry.Depth;
                hit = &entry;
            }
        if (hit != earlier) {
            object = &candidate;
            std::swap(trial, kept);
        }
    }

    const Ray& ray;
    double limit;                       ///< the depth of the best hit, once there is one
    const Intersection* hit = nullptr;  ///< null until then
    const Object* object = nullptr;     ///< the tested object that the hit belongs to
    const Object* known_miss = nullptr; ///< needs no test

private:
    Open_Istack trial = open_istack(), kept = open_istack();
};

} // namespace halcyra
