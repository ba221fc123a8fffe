/*
 * Bounds x, y and z over pieces of a parameter rectangle by interval evaluation, and saves
 * repeating that work in two ways. A surface can tabulate the top levels of its tree in advance,
 * and one cache shared by all surfaces keeps recent answers. A request for bounds tries the cache,
 * then the table, then evaluation. Both are keyed by node number, so a piece numbered 0 is
 * evaluated afresh each time.
 */
#include "functions/parametric_bounds.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "functions/evaluation.h"
#include "functions/hashed_slot.h"

namespace halcyra {
namespace {

constexpr int MAX_PRECOMPUTE_DEPTH = 20;
// Up to this number, 2^63 - 1, the larger child number 2n + 1 still fits in 64 bits.
constexpr std::uint64_t LAST_NODE_WITH_CHILDREN = std::numeric_limits<std::uint64_t>::max() / 2;

/// Neighbouring rays, and the shadow rays of a hit, visit mostly the same nodes. So the bounds that were last asked for
/// are remembered, each in the one slot that its surface and node hash to.
struct alignas(64) Remembered_Bounds {
    std::uint64_t serial = 0, node = 0;
    Coordinate_Bounds bounds;
};

constexpr int SLOT_BITS = 14;
std::array<Remembered_Bounds, 1 << SLOT_BITS> remembered;
// Serials are handed out from 1, so a slot not yet written, whose serial is 0, matches no surface.
std::uint64_t surfaces_made = 0;

Remembered_Bounds& slot_of(std::uint64_t serial, std::uint64_t node)
{
    return remembered[hashed_slot(serial * GOLDEN_FRACTION + node, SLOT_BITS)];
}

Interval Parameter_Rectangle::*longer_side(const Parameter_Rectangle& piece)
{
    return piece.v.width() > piece.u.width() ? &Parameter_Rectangle::v : &Parameter_Rectangle::u;
}

} // namespace

bool Parameter_Rectangle::can_split() const
{
    const Interval& side = this->*longer_side(*this);
    // Between neighbouring floating-point numbers the middle rounds to one of the ends, which the
    // open range excludes.
    return Open_Range{side.low, side.high}.contains(side.middle());
}

bool Parameter_Rectangle::halves_are_numbered() const
{
    return node != 0 && node <= LAST_NODE_WITH_CHILDREN;
}

std::array<Parameter_Rectangle, 2> Parameter_Rectangle::halves() const
{
    const bool numbered = halves_are_numbered();
    Parameter_Rectangle lower{u, v, numbered ? 2 * node : 0}, upper{u, v, numbered ? 2 * node + 1 : 0};
    const auto side = longer_side(*this);
    (lower.*side).high = (upper.*side).low = (this->*side).middle();
    return {lower, upper};
}

Parametric_Bounds::Parametric_Bounds(const Coordinate_Functions& coordinate_functions)
    : functions(coordinate_functions), serial(++surfaces_made)
{
}

Interval Parametric_Bounds::evaluate(Axis axis, const Parameter_Rectangle& piece) const
{
    return Evaluate_Function_Interval(*functions[axis], {.u = piece.u, .v = piece.v});
}

Interval Parametric_Bounds::Precompute_Parametric_Node(Axis axis, const Parameter_Rectangle& piece)
{
    auto& table = tables[axis];
    // For depth 3 the table has 8 entries: nodes 4 to 7 are evaluated, nodes 1 to 3 get hulls, and
    // entry 0 stays unused. The numbering holds only if the recursion starts at node 1.
    if (piece.node >= table.size() / 2)
        return table[piece.node] = evaluate(axis, piece);
    const auto [lower, upper] = piece.halves();
    return table[piece.node] = hull(Precompute_Parametric_Node(axis, lower), Precompute_Parametric_Node(axis, upper));
}

void Parametric_Bounds::Precompute_Parametric(const Parameter_Rectangle& whole, std::bitset<3> coordinates, int depth)
{
    if (depth < 1 || depth > MAX_PRECOMPUTE_DEPTH)
        Fatal_Error("Precompute: invalid depth");
    for (const Axis axis : AXES)
        if (coordinates[axis]) {
            tables[axis].resize(std::size_t{1} << depth);
            Precompute_Parametric_Node(axis, whole);
        }
}

Coordinate_Bounds Parametric_Bounds::of(const Parameter_Rectangle& piece) const
{
    Remembered_Bounds& slot = slot_of(serial, piece.node);
    const bool numbered = piece.node != 0;
    if (numbered && slot.serial == serial && slot.node == piece.node)
        return slot.bounds;

    Coordinate_Bounds bounds;
    // A coordinate that was not precomputed has an empty table, so every node of it falls through
    // to evaluation.
    for (const Axis axis : AXES)
        bounds[axis] = numbered && piece.node < tables[axis].size() ? tables[axis][piece.node] : evaluate(axis, piece);
    slot = {serial, piece.node, bounds};
    return bounds;
}

void Parametric_Bounds::prefetch_halves(const Parameter_Rectangle& piece) const
{
    if (!piece.halves_are_numbered())
        return;
    __builtin_prefetch(&slot_of(serial, 2 * piece.node));
    __builtin_prefetch(&slot_of(serial, 2 * piece.node + 1));
}

} // namespace halcyra
