// The squares of a grid on the x–z plane that a line passes over, in the order in which it meets them.
#pragma once

#include "core/numbers.h"
#include "geometry/ray.h"

#include <algorithm>
#include <limits>

namespace halcyra {

/// The columns, or the rows, of a grid: number n reaches from n · size to (n + 1) · size.
struct Grid_Strips {
    int first, last;
    double size = 1;
};

/// A line's progress through the strips of one direction.
class Strip_Walk {
public:
    Strip_Walk(double start, double direction, double entry_depth, const Grid_Strips& strips)
        : index(std::clamp(to_integer((start + entry_depth * direction) / strips.size), strips.first, strips.last)),
          step(direction < 0 ? -1 : 1), final_index(direction < 0 ? strips.first : strips.last)
    {
        if (std::abs(direction) < EPSILON)
            return;
        exit_depth = ((direction < 0 ? index : index + 1) * strips.size - start) / direction;
        depth_per_strip = strips.size / std::abs(direction);
    }

    /// False when there is no further strip.
    bool advance()
    {
        if (index == final_index)
            return false;
        index += step;
        exit_depth += depth_per_strip;
        return true;
    }

    int index;
    double exit_depth = std::numeric_limits<double>::infinity(); ///< from the present strip

private:
    int step, final_index;
    double depth_per_strip = 0;
};

/// Calls `visit(column, row, depths over that square)` along a span of the line until it returns true, and tells
/// whether it did.
template <class Visit>
bool walk_grid(const Line& line, const Depth_Span& span, const Grid_Strips& columns, const Grid_Strips& rows,
               const Visit& visit)
{
    Strip_Walk x(line.Initial.x, line.Direction.x, span.entry, columns);
    Strip_Walk z(line.Initial.z, line.Direction.z, span.entry, rows);
    for (double entry = span.entry;;) {
        const bool leaves_column = x.exit_depth < z.exit_depth;
        const double exit = std::min(leaves_column ? x.exit_depth : z.exit_depth, span.exit);
        if (visit(x.index, z.index, Depth_Span{entry, exit}))
            return true;
        if (exit == span.exit || !(leaves_column ? x.advance() : z.advance()))
            return false;
        entry = exit;
    }
}

} // namespace halcyra
