#pragma once

#include "geometry/object.h"

#include <array>
#include <ranges>

namespace halcyra {

/// The search for the nearest hit of one ray, among objects that are handed to it one by one. The best hit lasts as
/// long as the search does: in a room of the search, or on the stack that its object pushed it on.
class Hit_Search {
public:
    explicit Hit_Search(const Ray& along, double before = BOUND_HUGE) : ray(along), limit(before) {}
    Hit_Search(const Hit_Search&) = delete;
    Hit_Search& operator=(const Hit_Search&) = delete;

    /// Keeps the object's nearest hit if that comes before the limit. Of equal depths the last one pushed wins, and a
    /// depth that is NaN never does. It is part of every loop over candidates, so it is built into each.
    [[gnu::always_inline]] void test(const Object& candidate)
    {
        if (&candidate == known_miss || !(candidate.Bound.empty() || Ray_In_Bound(ray, candidate.Bound)))
            return;
        if (!candidate.Methods->Nearest_Intersection) {
            test_on_stack(candidate);
            return;
        }
        Nearest_Hit nearest(limit, spare->hit);
        if (!candidate.Methods->Nearest_Intersection(candidate, ray, nearest) || !nearest.kept())
            return;
        hit = &spare->hit;
        spare = &rooms[spare == &rooms[0]];
        limit = hit->Depth;
        object = &candidate;
    }

    const Ray& ray;
    double limit;                       ///< the depth of the best hit, once there is one
    const Intersection* hit = nullptr;  ///< null until then
    const Object* object = nullptr;     ///< the tested object that the hit belongs to
    const Object* known_miss = nullptr; ///< needs no test

private:
    /// The same for a kind that reports its hits on a stack only. Out of line, so that the common path stays short
    /// wherever objects are tested.
    [[gnu::noinline]] void test_on_stack(const Object& candidate)
    {
        if (!trial)
            trial = open_istack();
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

    /// Room for a hit, written only when a hit is kept there.
    union Room {
        Room() {}
        Intersection hit;
    };

    std::array<Room, 2> rooms; ///< the best hit, and room for a better one
    Room* spare = &rooms[0];
    Open_Istack trial, kept; ///< for the kinds that report on a stack only, opened when one is met
};

} // namespace halcyra
