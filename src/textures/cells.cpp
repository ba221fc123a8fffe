/*
 * Finds the three jittered lattice points nearest to a position. The position picks a cell, whose
 * 81 candidate points come from a small global table or are computed into it, and one pass over
 * them keeps the three smallest powers. Lookups write to that table, so a reference to a slot
 * holds its points only until another cell takes the slot.
 */
#include "textures/cells.h"

#include "core/numbers.h"
#include "textures/noise.h"

#include <limits>

namespace halcyra {
namespace {

/// The cells up to two steps away, but two along one axis at most.
constexpr auto NEIGHBOUR_STEPS = [] {
    // 27 steps have no coordinate of ±2 and 3 × 2 × 9 = 54 have exactly one, which makes 81. The
    // size must change with the condition below.
    std::array<Vector, 81> steps;
    auto next = steps.begin();
    for (double x = -2; x <= 2; ++x)
        for (double y = -2; y <= 2; ++y)
            for (double z = -2; z <= 2; ++z)
                if ((sqr(x) == 4) + (sqr(y) == 4) + (sqr(z) == 4) <= 1)
                    *next++ = {x, y, z};
    return steps;
}();

struct Neighbourhood {
    bool filled = false;
    Vector cell;
    std::array<Vector, NEIGHBOUR_STEPS.size()> points;
};

/// Samples come back to the same few cells: those of the next pixel, of the other layers, of a reflection.
std::array<Neighbourhood, 64> recent_neighbourhoods;

const Neighbourhood& neighbourhood_of(const Vector& point)
{
    // A coordinate exactly on a lattice plane belongs to the cell below: 3 gives 2.
    const Vector cell{std::floor(point.x - EPSILON), std::floor(point.y - EPSILON), std::floor(point.z - EPSILON)};
    // Cell (1, 2, 3) gives 1 + 14 + 57 = 72, slot 8. A negative sum wraps on the cast, and as 64
    // is a power of two, -1 still lands in slot 63.
    const auto slot = static_cast<std::size_t>(to_integer(dot(cell, {1, 7, 19})));
    Neighbourhood& around = recent_neighbourhoods[slot % recent_neighbourhoods.size()];
    // Cells (7, 0, 0) and (0, 1, 0) share slot 7, so the cell itself must be compared.
    if (!around.filled || around.cell != cell) {
        around.filled = true;
        around.cell = cell;
        std::ranges::transform(NEIGHBOUR_STEPS, around.points.begin(),
                               [&](const Vector& step) { return cell + step + cell_jitter(cell + step); });
    }
    return around;
}

/// Of equally distant points the earlier one wins.
template <class Measure>
Nearest_Cell_Points search(const Vector& point, const Measure& measure)
{
    const auto& candidates = neighbourhood_of(point).points;
    const Vector* nearest = candidates.data();
    double first = std::numeric_limits<double>::infinity(), second = first, third = first;
    for (const Vector& candidate : candidates) {
        const double power = measure(candidate - point);
        // Largest first, as each step needs the old smaller values: 1, 4, 9 with a new 2 becomes
        // 1, 2, 4.
        third = std::min(third, std::max(second, power));
        second = std::min(second, std::max(first, power));
        // Must run before `first` is lowered, or the comparison would never hold.
        nearest = power < first ? &candidate : nearest;
        first = std::min(first, power);
    }
    return {*nearest, {first, second, third}};
}

} // namespace

// No root is taken: a difference of (1, 2, 2) gives 9 for metric 2 and 5 for metric 1.
Nearest_Cell_Points nearest_cell_points(const Vector& point, double metric)
{
    if (metric == 2)
        return search(point, [](const Vector& d) { return length_squared(d); });
    if (metric == 1)
        return search(point, [](const Vector& d) { return std::abs(d.x) + std::abs(d.y) + std::abs(d.z); });
    return search(point, [metric](const Vector& d) {
        return std::pow(std::abs(d.x), metric) + std::pow(std::abs(d.y), metric) + std::pow(std::abs(d.z), metric);
    });
}

} // namespace halcyra
