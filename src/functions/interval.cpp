/*
 * Bounds elementary functions over intervals. Where a function is monotonic, its values at the two
 * ends suffice; elsewhere the code first looks for extremes, poles or jumps inside the interval,
 * and falls back on the widest range when the ends say too little. Arguments outside a function's
 * domain are clamped or left to the caller to prevent.
 */
#include "functions/interval.h"

#include "core/numbers.h"
#include "functions/hashed_slot.h"

#include <array>
#include <bit>

namespace halcyra {
namespace {

// Finite, yet below the logarithm of any positive double, which stays above -745.
constexpr double LOGARITHM_OF_ZERO = -1000;

// The function must not fall anywhere, or low and high would change places.
template <class Rising>
Interval at_both_ends(const Interval& a, const Rising& function)
{
    return {function(a.low), function(a.high)};
}

Interval within(const Interval& a, double low, double high)
{
    return {std::clamp(a.low, low, high), std::clamp(a.high, low, high)};
}

/// A search halves its intervals, so it asks for the same ends again and again.
double remembered_cos(double angle)
{
    // The initial pair is itself true, as the cosine of 0 is 1, so an unused slot needs no mark.
    struct Known {
        double angle = 0, cosine = 1;
    };
    constexpr int SLOT_BITS = 10;
    static std::array<Known, 1 << SLOT_BITS> slots;
    Known& slot = slots[hashed_slot(std::bit_cast<std::uint64_t>(angle), SLOT_BITS)];
    // Angles that share a slot are told apart here, and the newer one replaces the older.
    if (slot.angle != angle)
        slot = {angle, std::cos(angle)};
    return slot.cosine;
}

} // namespace

Interval sin(const Interval& a)
{
    return cos(a - PI / 2);
}

Interval cos(const Interval& a)
{
    // The extremes lie at the multiples of π: a maximum at the even ones, a minimum at the odd ones.
    const double first_extreme = std::ceil(a.low / PI);
    const double end = a.high / PI;
    // Two extremes inside mean the full range. From 1 to 4 only the one at π is met: first_extreme
    // is 1 and end about 1.27, so the result runs from -1 to cos 1, about 0.54.
    if (!(end < first_extreme + 1))
        return {-1, 1};
    const Interval ends = between(remembered_cos(a.low), remembered_cos(a.high));
    if (end < first_extreme)
        return ends;
    return is_odd(first_extreme) ? Interval{-1, ends.high} : Interval{ends.low, 1};
}

Interval tan(const Interval& a)
{
    // Within less than a period, the tangent ends lower than it began exactly when it has passed a pole.
    const Interval ends{std::tan(a.low), std::tan(a.high)};
    // From 1 to 2 the ends are about 1.56 and -2.19, so a pole lies between; from 2 to 3 they rise
    // from -2.19 to -0.14 and hold.
    return a.width() < PI && ends.low <= ends.high ? ends : WHOLE_LINE;
}

Interval asin(const Interval& a)
{
    return at_both_ends(a, safe_asin);
}

// The arc cosine falls, so the ends change places.
Interval acos(const Interval& a)
{
    return {safe_acos(a.high), safe_acos(a.low)};
}

Interval atan(const Interval& a)
{
    return {std::atan(a.low), std::atan(a.high)};
}

Interval atan2(const Interval& y, const Interval& x)
{
    // On the negative x axis the angle is π, but just below it is near -π. So y.high may be 0 for
    // the jump to be met, while y.low must be less.
    const bool meets_jump = x.low < 0 && y.low < 0 && y.high >= 0;
    if (meets_jump)
        return {-PI, PI};
    const auto along_edge = [&](double edge) { return between(std::atan2(y.low, edge), std::atan2(y.high, edge)); };
    return hull(along_edge(x.low), along_edge(x.high));
}

Interval sinh(const Interval& a)
{
    return {std::sinh(a.low), std::sinh(a.high)};
}

// Even, and rising only from 0 on, hence the absolute value first.
Interval cosh(const Interval& a)
{
    return at_both_ends(abs(a), [](double value) { return std::cosh(value); });
}

Interval tanh(const Interval& a)
{
    return {std::tanh(a.low), std::tanh(a.high)};
}

Interval asinh(const Interval& a)
{
    return {std::asinh(a.low), std::asinh(a.high)};
}

Interval acosh(const Interval& a)
{
    return at_both_ends(within(a, 1, WHOLE_LINE.high), [](double value) { return std::acosh(value); });
}

Interval atanh(const Interval& a)
{
    return at_both_ends(within(a, -1, 1), [](double value) { return std::atanh(value); });
}

Interval exp(const Interval& a)
{
    return {std::exp(a.low), std::exp(a.high)};
}

Interval cube(const Interval& a)
{
    return {cube(a.low), cube(a.high)};
}

// Needs an interval without negative values; execute passes the absolute value.
Interval sqrt(const Interval& a)
{
    return {std::sqrt(a.low), std::sqrt(a.high)};
}

Interval log(const Interval& a)
{
    return at_both_ends(a, [](double value) { return value == 0 ? LOGARITHM_OF_ZERO : std::log(value); });
}

Interval power(const Interval& base, const Interval& exponent)
{
    const auto raised = [](const Interval& a, double n) { return between(power(a.low, n), power(a.high, n)); };
    const double n = exponent.low;
    if (n != exponent.high)
        return hull(raised(abs(base), n), raised(abs(base), exponent.high));
    // An even power ignores the sign of its base: -3 to 2 becomes 0 to 3, and its square 0 to 9.
    if (n != std::floor(n) || !is_odd(n))
        return raised(abs(base), n);
    // For an exponent of -1 and a base from -1 to 2, the ends give -1 and 0.5, though the values
    // near 0 have no bound.
    const bool has_pole = n < 0 && base.low <= 0 && base.high >= 0;
    return has_pole ? WHOLE_LINE : raised(base, n);
}

Interval modulo(const Interval& a, const Interval& b)
{
    if (b.low == 0 && b.high == 0)
        return a;
    const Interval quotient = a / b;
    const double whole = std::trunc(quotient.low);
    // 7 to 8 modulo 3 has quotients that both truncate to 2, which gives 1 to 2. For 5 to 7 they
    // truncate to 1 and 2, and the code below gives 0 to 3.
    if (whole == std::trunc(quotient.high))
        return a - b * whole;

    // Across a jump, the remainder lies between 0 and a, and is smaller than any divisor but 0.
    const Interval divisor = abs(b);
    // A divisor of 0 returns a itself, so an interval that holds 0 sets no limit.
    const double limit = divisor.low > 0 ? divisor.high : WHOLE_LINE.high;
    return within(hull(a, 0), -limit, limit);
}

} // namespace halcyra
