#pragma once

#include "geometry/object.h"

namespace halcyra {

/// The search for the nearest hit of one ray, among objects that are handed to it one by one. The best hit is kept in
/// the search's room, and lasts as long as the search does.
class Hit_Search {
public:
    explicit Hit_Search(const Ray& along, double before = BOUND_HUGE) : ray(along), limit(before) {}
    Hit_Search(const Hit_Search&) = delete;
    Hit_Search& operator=(const Hit_Search&) = delete;

    /// Keeps the object's nearest hit if that comes before the limit. Of equal depths the last one pushed wins, and a
    /// depth that is NaN never does.
    [[gnu::always_inline]] void test(const Object& candidate)
    {
        if (&candidate == known_miss || !(candidate.Bound.empty() || Ray_In_Bound(ray, candidate.Bound)))
            return;
        Nearest_Hit nearest(limit, room);
        if (!candidate.Methods->Nearest_Intersection(candidate, ray, nearest) || !nearest.kept())
            return;
        hit = nearest.kept();
        limit = hit->Depth;
        object = &candidate;
    }

    const Ray& ray;
    double limit;                       ///< the depth of the best hit, once there is one
    const Intersection* hit = nullptr;  ///< null until then
    const Object* object = nullptr;     ///< the tested object that the hit belongs to
    const Object* known_miss = nullptr; ///< needs no test

private:
    Hit_Room room;
};

} // namespace halcyra
