// What the lathe and the surface of revolution share. Each segment of a profile, turned about the y axis, stays within
// a thick ring; only the segments whose rings a ray meets are solved, the nearest first.
#pragma once

#include "core/numbers.h"
#include "geometry/object.h"

#include <span>

namespace halcyra {

/// The space between two cylinders about the y axis and two heights.
struct BCyl_Entry {
    Closed_Range squared_radii, heights;
};

struct BCyl_Hit {
    int segment;
    Depth_Span span; ///< the line meets the ring nowhere outside it
};

struct BCyl {
    Tracked_Vector<BCyl_Entry, "bounding cylinder data"> Entry; ///< one for each segment, a little wider than it
    Closed_Range radii{BOUND_HUGE, -BOUND_HUGE};                ///< of the whole profile
    Closed_Range heights{BOUND_HUGE, -BOUND_HUGE};

    /// Adds the ring of the next segment, whose radii are negative where it lies beyond the axis.
    void add(const Closed_Range& segment_radii, const Closed_Range& segment_heights);

    BBox bbox() const;
};

/// The rings that a line meets from the distance `from` on, in the order in which it enters them. The list is the
/// frame's scratch and lasts until the next call.
std::span<const BCyl_Hit> Intersect_BCyl(const BCyl& bcyl, const Line& line, double from);

/// The level part of a dot product: of a point with itself, its squared distance from the y axis.
inline double level_dot(const Vector& a, const Vector& b)
{
    return a.x * b.x + a.z * b.z;
}

/// The u of a point: its share of the turn about the y axis.
double share_of_turn(const Vector& point);

/// One ray's search for its hits on a shape that is bounded by rings.
class Ring_Search {
public:
    Ring_Search(const Object& shape, const Transform& transform, const BCyl& rings, const Ray& ray, Istack& stack);

    /// The ray in the shape's space, of unit direction. It starts beside the shape, where its equations keep their
    /// digits. One that is level but for rounding is made level.
    const Line& line() const { return local; }

    /// False when the ray surely passes outside the whole shape.
    bool comes_near() const;

    /// Calls `solve(BCyl_Hit)` for each ring that may hold a hit that is needed. False when the ray meets no ring.
    template <class Solve>
    bool for_each_ring(const Solve& solve)
    {
        const auto met = Intersect_BCyl(bcyl, local, origin);
        for (const BCyl_Hit& ring : met) {
            if (nearest < ring.span.entry && !object.Type.has(CHILD_OBJECT))
                break;
            solve(ring);
        }
        return !met.empty();
    }

    /// Reports the hit at a distance along line(), with the shape's notes, unless it is too near or clipped away.
    void offer(double distance, Hit_Notes notes);

    bool sturm() const { return object.Flags.has(STURM_FLAG); }
    bool found() const { return nearest < BOUND_HUGE; }

private:
    const Object& object;
    const BCyl& bcyl;
    const Ray& world;
    Istack& hits;
    Unit_Line local;
    double origin; ///< the distance along `local` at which the ray starts
    double nearest = BOUND_HUGE;
};

} // namespace halcyra
