// Hits, and the stacks on which objects report them.
#pragma once

#include "core/counters.h"
#include "core/numbers.h"
#include "core/owners.h"
#include "core/scene_settings.h"
#include "core/vector.h"

#include <array>
#include <concepts>
#include <cstring>
#include <memory>
#include <ranges>
#include <type_traits>

namespace halcyra {

struct Object;

/// No hit counts from this depth on.
constexpr double MAX_DISTANCE = 1e7;

/// The room that a hit keeps for its shape: three doubles.
constexpr std::size_t HIT_NOTES_SIZE = 3 * sizeof(double);

template <class Notes>
constexpr bool FITS_IN_HIT = sizeof(Notes) <= HIT_NOTES_SIZE && alignof(Notes) <= alignof(double);

/// A record that a hit can hold for its shape.
template <class Notes>
concept Hit_Record = std::is_trivially_copyable_v<Notes> && std::default_initializable<Notes> && FITS_IN_HIT<Notes>;

/// What a shape notes of a hit for its own Normal and UVCoord, as a small record of its own kind: the side of a box,
/// the triangle of a mesh, the segment of a spline and the parameter there. The hit holds it in place, so that hits are
/// copied without allocation, and only the kind that wrote it reads it back.
class Hit_Notes {
public:
    constexpr Hit_Notes() = default;

    template <Hit_Record Notes>
    Hit_Notes(const Notes& notes)
    {
        std::memcpy(bytes.data(), &notes, sizeof notes);
    }

    template <Hit_Record Notes>
    Notes as() const
    {
        Notes notes{};
        std::memcpy(&notes, bytes.data(), sizeof notes);
        return notes;
    }

private:
    alignas(double) std::array<std::byte, HIT_NOTES_SIZE> bytes{};
};

struct Intersection {
    double Depth = 0;
    Vector IPoint = {};
    Vector INormal = {};                     ///< of a shape that finds its normal together with the hit
    const halcyra::Object* Object = nullptr; ///< of a CSG object, the leaf that was hit
    UV_Vect Iuv = {};
    Hit_Notes Notes = {}; ///< read by the shape's own Normal and UVCoord
};

struct Istack {
    Tracked_Vector<Intersection, "istack entries"> Entries; ///< grows to the most that this stack has ever kept
    Istack* Next = nullptr;                                 ///< on the free list
};

/// Keeps a hit, or counts an overflow when the stack is full.
inline void push_istack(Istack& stack, const Intersection& hit)
{
    if (std::ssize(stack.Entries) + 1 < scene_settings.max_intersections)
        stack.Entries.push_back(hit);
    else
        count(Counter::Istack_Overflows);
}

/// The stacks that are not in use. Every object test opens one, so they are recycled and not freed.
inline Istack* Istack_Free_List = nullptr;

struct close_istack {
    void operator()(Istack* stack) const { stack->Next = std::exchange(Istack_Free_List, stack); }
};

/// Goes back to the free list at the end of its scope.
using Open_Istack = std::unique_ptr<Istack, close_istack>;

/// A stack for when the free list has none.
[[gnu::noinline]] Istack* new_istack();

/// An empty stack.
inline Open_Istack open_istack()
{
    Istack* const stack = Istack_Free_List ? Istack_Free_List : new_istack();
    Istack_Free_List = stack->Next;
    stack->Entries.clear();
    return Open_Istack(stack);
}

/// The places that the hits of one object take on a stack that keeps none of them: a hit past the room a stack has
/// is counted as an overflow, as `push_istack` counts it.
class Stack_Places {
public:
    Stack_Places() : entries(scene_settings.max_intersections) {}

    /// Whether the next hit has a place.
    bool take()
    {
        if (used >= entries) {
            count(Counter::Istack_Overflows);
            return false;
        }
        ++used;
        return true;
    }

private:
    /// The entries of a stack, of any sign: the last is where a full stack writes the hit that it drops, so it keeps
    /// one fewer, and none at all below 2.
    const int entries;
    int used = 1; ///< the hits kept, and that last entry
};

/// Where a search for the nearest hit keeps what it has found: a room for the best hit, and a stack on which the kinds
/// that report on a stack put the hits of the object in test, opened when it is first needed.
struct Hit_Room {
    Hit_Room() {}
    Hit_Room(const Hit_Room&) = delete;
    Hit_Room& operator=(const Hit_Room&) = delete;
    ~Hit_Room() {}

    /// An empty stack for the object in test.
    Istack& trial_stack()
    {
        if (!trial)
            trial = open_istack();
        trial->Entries.clear();
        return *trial;
    }

    union {
        Intersection best; ///< written only when a hit is kept
    };
    Open_Istack trial;
};

/// Takes the hits of one object as a stack would, but keeps only the one that a search for the nearest hit picks: the
/// nearest before the limit, and of equal depths the last. A hit that would not fit on a stack is never kept.
class Nearest_Hit {
public:
    /// Keeps its hit in the `room` of the search.
    Nearest_Hit(double before, Hit_Room& search_room) : limit(before), room(search_room) {}

    /// Whether a hit at this depth is the best so far. Takes the place on the stack that the hit would have taken.
    bool takes(double depth) { return places.take() && (best ? depth <= best->Depth : depth < limit); }

    /// Where a hit that `takes` is written.
    Intersection& keep()
    {
        best = &room.best;
        return room.best;
    }

    void push(const Intersection& entry)
    {
        if (takes(entry.Depth))
            keep() = entry;
    }

    /// An empty stack for a kind that reports on a stack; `take_stack` then picks from it.
    Istack& stack() { return room.trial_stack(); }

    /// Picks from the stack of all of the object's hits, which has taken their places already.
    void take_stack()
    {
        const Intersection* nearest = nullptr;
        double before = limit;
        for (const Intersection& entry : std::views::reverse(room.trial->Entries))
            if (entry.Depth < before) {
                before = entry.Depth;
                nearest = &entry;
            }
        if (nearest)
            keep() = *nearest;
    }

    /// Null until a hit is kept.
    const Intersection* kept() const { return best; }

private:
    const double limit;
    Stack_Places places;
    const Intersection* best = nullptr;
    Hit_Room& room;
};

/// Takes the hits of one object as a stack would, and notes only whether one lies in a range of depths; no hit is
/// kept. A hit that would not fit on a stack is never noted.
class Hit_Between {
public:
    explicit Hit_Between(Open_Range depths) : range(depths) {}

    /// Takes the place on the stack that the hit would have taken.
    void note(double depth)
    {
        if (places.take())
            found |= range.contains(depth);
    }

    void push(const Intersection& entry) { note(entry.Depth); }

    /// Looks at a stack of all of the object's hits, which has taken their places already.
    void take_stack(const Istack& stack)
    {
        for (const Intersection& entry : stack.Entries)
            found |= range.contains(entry.Depth);
    }

    bool any() const { return found; }

private:
    const Open_Range range;
    Stack_Places places;
    bool found = false;
};

inline void destroy_istacks()
{
    while (Istack_Free_List)
        tracked_delete(std::exchange(Istack_Free_List, Istack_Free_List->Next));
}

} // namespace halcyra
