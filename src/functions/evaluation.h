// The value of a function at a point, and bounds on its values over a box.
#pragma once

#include "functions/function.h"

namespace halcyra {

/// The variables of an expression: Number is double for a point and Interval for a box.
template <class Number>
struct Arguments {
    Number x{}, y{}, z{}, u{}, v{};
};

/// Of a compiled expression, without its threshold and sign.
double Evaluate_Function(const Function& function, const Arguments<double>& arguments);

/// Bounds on the value less the threshold. A body that is just a built-in is known by its max_gradient alone, which is
/// taken to act over the distance `width`.
Interval Evaluate_Function_Interval(const Function& function, const Arguments<Interval>& box, double width = 0);

/// Stands wherever one function evaluates another, so that a chain without end cannot use up the machine's stack.
class Call_Guard {
public:
    explicit Call_Guard(int depth = 1);
    ~Call_Guard();
    Call_Guard(const Call_Guard&) = delete;
    Call_Guard& operator=(const Call_Guard&) = delete;

private:
    int levels;
};

} // namespace halcyra
