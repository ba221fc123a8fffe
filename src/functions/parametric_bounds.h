// Boxes around the pieces of a parametric surface. The pieces form a binary tree: node 1 is the whole parameter
// rectangle, and the halves of node n are 2n and 2n + 1.
#pragma once

#include "functions/function.h"

#include <bitset>
#include <cstdint>

namespace halcyra {

/// For x, y and z: compiled expressions in u and v.
using Coordinate_Functions = std::array<const Function*, 3>;
using Coordinate_Bounds = std::array<Interval, 3>;

struct Parameter_Rectangle {
    Interval u, v;
    std::uint64_t node = 1; ///< 0 so deep in the tree that the numbers have run out

    double size() const { return std::max(u.width(), v.width()); }

    /// False once rounding leaves nothing between the ends of the longer side.
    bool can_split() const;

    /// Whether the halves have numbers of their own in the tree, or are too deep for them.
    bool halves_are_numbered() const;

    /// The lower and the upper half of the longer side.
    std::array<Parameter_Rectangle, 2> halves() const;
};

class Parametric_Bounds {
public:
    explicit Parametric_Bounds(const Coordinate_Functions& coordinate_functions);

    /// Tabulates the chosen coordinates for the first `depth` levels. An inner node gets the hull of its halves, which
    /// is tighter than what evaluating it would give.
    void Precompute_Parametric(const Parameter_Rectangle& whole, std::bitset<3> coordinates, int depth);

    Coordinate_Bounds of(const Parameter_Rectangle& piece) const;

    /// Begins to fetch where the bounds of the halves are remembered, while the piece itself is being looked at.
    void prefetch_halves(const Parameter_Rectangle& piece) const;

private:
    Interval evaluate(Axis axis, const Parameter_Rectangle& piece) const;
    Interval Precompute_Parametric_Node(Axis axis, const Parameter_Rectangle& piece);

    Coordinate_Functions functions;
    std::array<Tracked_Vector<Interval, "precompute">, 3> tables; ///< by node
    std::uint64_t serial;                                         ///< tells this surface from every other of the run
};

} // namespace halcyra
