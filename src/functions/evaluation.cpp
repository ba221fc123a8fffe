// One interpreter serves points and boxes: each operation has a form for doubles and a form for intervals.
#include "functions/evaluation.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "geometry/bounding_box.h"
#include "textures/noise.h"

#include <type_traits>

namespace halcyra {
namespace {

// The levels of all live Call_Guards may add up to exactly 1000; one more is fatal.
constexpr int MAX_CALL_DEPTH = 1000;

constexpr double NOISE_MAX_GRADIENT = 1.625;
/// The squared diagonal from which a box may hold any noise value.
constexpr double NOISE_WIDE_BOX = 8;

/// Between the points at which it is sampled, a built-in may stray this many times as far as it does at them.
constexpr double SAMPLED_SPREAD_MARGIN = 2;

// One instance serves every evaluation. The guards raise and lower call_depth, while max_gradient
// is set when an interval evaluation starts and is read by sampled_bounds however deep in the
// calls it runs.
struct Evaluation_State {
    int call_depth = 0;
    double max_gradient = 0; ///< of the function whose bounds are being worked out
} state;

Extent extent_of(const Interval& x, const Interval& y, const Interval& z)
{
    return {{x.low, y.low, z.low}, {x.high, y.high, z.high}};
}

double noise(double x, double y, double z)
{
    return Noise({x, y, z});
}

// Takes the value at the centre and allows for the steepest slope over half the diagonal, the
// distance to a corner. A box of side 0.2 has a diagonal of about 0.346 and a reach of 0.281, so a
// centre value of 0.5 gives about 0.219 to 0.781.
Interval noise(const Interval& x, const Interval& y, const Interval& z)
{
    const double diagonal_squared = length_squared(extent_of(x, y, z).lengths());
    // Negated so that a diagonal that is not a number also gets the full range.
    if (!(diagonal_squared < NOISE_WIDE_BOX))
        return {0, 1};
    const double centre = noise(x.middle(), y.middle(), z.middle());
    const double reach = NOISE_MAX_GRADIENT / 2 * std::sqrt(diagonal_squared);
    return {std::max(0.0, centre - reach), std::min(1.0, centre + reach)};
}

double call_builtin(const Function& function, const Arguments<double>& point)
{
    return function.builtin(function, {point.x, point.y, point.z});
}

/// Sure to hold if the built-in keeps to the outermost function's max_gradient. In case it is steeper, the corners of
/// the box are asked as well.
Interval sampled_bounds(const Function& function, const Arguments<Interval>& box)
{
    const double centre = function.builtin(function, {box.x.middle(), box.y.middle(), box.z.middle()});
    // The callee's own max_gradient plays no part. With a gradient of 1.1 and sides of 2, 2 and 1,
    // the diagonal is 3 and the reach 1.65; a corner value 1 away from the centre's then widens
    // the reach to 2.
    double reach = state.max_gradient * length(extent_of(box.x, box.y, box.z).lengths()) / 2;
    for (const double x : {box.x.low, box.x.high})
        for (const double y : {box.y.low, box.y.high})
            for (const double z : {box.z.low, box.z.high})
                reach =
                    std::max(reach, SAMPLED_SPREAD_MARGIN * std::abs(function.builtin(function, {x, y, z}) - centre));
    // An infinite value at the centre or a corner leaves no finite reach, so nothing is ruled out.
    return std::isfinite(centre + reach) ? Interval{centre - reach, centre + reach} : WHOLE_LINE;
}

Interval call_builtin(const Function& function, const Arguments<Interval>& box)
{
    return function.bounds ? function.bounds(function, box.x, box.y, box.z) : sampled_bounds(function, box);
}

template <class Number>
const Number& run(const Function& function, const Arguments<Number>& arguments);

// Returns a copy, because run only refers to a cell of the callee. In f(x) + f(y) the second call
// overwrites that cell, and the first result must survive it.
template <class Number>
[[gnu::noinline]] Number call(const Function& callee, const Arguments<Number>& arguments)
{
    const Call_Guard guard;
    return callee.is_compiled() ? run(callee, arguments) : call_builtin(callee, arguments);
}

// Both vectors are mutable, so even a const function yields cells that can be written. add_cell
// extends the two together, which makes a cell number valid in either.
template <class Number>
Number* cells_of(const Byte_Code& code)
{
    if constexpr (std::is_same_v<Number, Interval>)
        return code.intervals.data();
    else
        return code.numbers.data();
}

// For doubles the function names resolve to std, for intervals to this namespace through
// argument-dependent lookup. The second operand is bound before the switch, so it must name an
// existing cell even where the operation ignores it.
template <class Number>
[[gnu::always_inline]] inline Number execute(const Instruction& step, const Number* cells, const Function& function)
{
    using std::abs, std::acos, std::acosh, std::asin, std::asinh, std::atan, std::atanh, std::cos, std::cosh, std::exp,
        std::log, std::sin, std::sinh, std::sqrt, std::tan, std::tanh;

    const Number& a = cells[step.operands[0]];
    const Number& b = cells[step.operands[1]];
    switch (step.op) {
    case Op::Negate: return -a;
    case Op::Sin: return sin(a);
    case Op::Asin: return asin(a);
    case Op::Cos: return cos(a);
    case Op::Acos: return acos(a);
    case Op::Tan: return tan(a);
    case Op::Atan: return atan(a);
    case Op::Sinh: return sinh(a);
    case Op::Asinh: return asinh(a);
    case Op::Cosh: return cosh(a);
    case Op::Acosh: return acosh(a);
    case Op::Tanh: return tanh(a);
    case Op::Atanh: return atanh(a);
    case Op::Ln: return log(abs(a));
    case Op::Exp: return exp(a);
    case Op::Sqrt: return sqrt(abs(a));
    case Op::Sqr: return sqr(a);
    case Op::Cube: return cube(a);
    case Op::Abs: return abs(a);
    case Op::Whole_Power: return whole_power(a, step.detail);
    case Op::Power: return power(a, b);
    // With a positive sign the inside is where the value is low.
    case Op::Union: return function.sign > 0 ? smaller(a, b) : larger(a, b);
    // The sign is that of the function being run, not of its caller. For values -1 and 2, a
    // positive sign makes the union -1 and the intersection 2; a negative one swaps them.
    case Op::Intersection: return function.sign > 0 ? larger(a, b) : smaller(a, b);
    case Op::Modulo: return modulo(a, b);
    case Op::Add: return a + b;
    case Op::Subtract: return a - b;
    case Op::Multiply: return a * b;
    case Op::Divide: return a / b;
    case Op::Min: return smaller(a, b);
    case Op::Max: return larger(a, b);
    case Op::Noise: return noise(a, b, cells[step.operands[2]]);
    case Op::Call: break;
    }
    // A call passes three operands only; the callee inherits u and v from the caller's cells.
    return call<Number>(*function.code.callees[step.detail],
                        {a, b, cells[step.operands[2]], cells[U_CELL], cells[V_CELL]});
}

/// The result stays in its cell until the function is run again.
template <class Number>
const Number& run(const Function& function, const Arguments<Number>& arguments)
{
    Number* const cells = cells_of<Number>(function.code);
    cells[X_CELL] = arguments.x;
    cells[Y_CELL] = arguments.y;
    cells[Z_CELL] = arguments.z;
    cells[U_CELL] = arguments.u;
    cells[V_CELL] = arguments.v;
    // Order matters, since a step may read the results of earlier ones. With no steps at all, the
    // result is simply a variable or a constant.
    for (const Instruction& step : function.code.ops)
        cells[step.result] = execute(step, cells, function);
    return cells[function.code.result];
}

} // namespace

// The function must be compiled: run writes the variables into its cells, and a bare built-in has
// none.
double Evaluate_Function(const Function& function, const Arguments<double>& arguments)
{
    return run(function, arguments);
}

Interval Evaluate_Function_Interval(const Function& function, const Arguments<Interval>& box, double width)
{
    // Must precede run, which may reach sampled_bounds through a call.
    state.max_gradient = function.max_gradient;
    if (function.is_compiled())
        return run(function, box) - function.threshold;

    const Extent corners = extent_of(box.x, box.y, box.z);
    const double sum = function.builtin(function, corners.lower) + function.builtin(function, corners.upper);
    const double reach = width * function.max_gradient;
    // Corner values of 1 and 3, a width of 2 and a gradient of 1.1 give a sum of 4 and a reach of
    // 2.2, hence 0.9 to 3.1 before the threshold is taken off. A width of 0 leaves just the mean
    // of the two corners.
    return Interval{(sum - reach) / 2, (sum + reach) / 2} - function.threshold;
}

// Remembers how many levels it added, so that the destructor takes off the same number.
Call_Guard::Call_Guard(int depth) : levels(depth)
{
    state.call_depth += levels;
    if (state.call_depth > MAX_CALL_DEPTH)
        Fatal_Error("Functions call one another more than %d levels deep.\n", MAX_CALL_DEPTH);
}

Call_Guard::~Call_Guard()
{
    state.call_depth -= levels;
}

} // namespace halcyra
