/*
 * Lets a test parse a function body from text, evaluate it at a point or over a box, and check
 * that the interval bounds enclose the sampled values.
 */
#pragma once

#include "functions/evaluation.h"
#include "parser/function_statements.h"
#include "support/scene_text.h"

#include <gtest/gtest.h>

#include <random>

namespace halcyra {

/// A function body, parsed and bound after some declarations.
class Parsed_Function {
public:
    explicit Parsed_Function(const std::string& body, const std::string& declarations = "")
        : text(declarations + " { " + body + " }"), function(*Parse_Function())
    {
        Load_Function(function);
    }
    // The call names no function, so it is not limited to this one; keep one object alive at a
    // time.
    ~Parsed_Function() { Destroy_All_Functions(); }

    double operator()(const Vector& point) const { return function.builtin(function, point); }
    Interval over(const Arguments<Interval>& box) const { return Evaluate_Function_Interval(function, box); }

private:
    // Must stay declared before function: members are initialised in this order, and
    // Parse_Function needs the text in place.
    Scene_Text text;
    Function& function;
};

/// The same numbers in every run.
class Random_Numbers {
public:
    double between(double low, double high) { return std::uniform_real_distribution(low, high)(engine); }
    // Braces fix the order of the three draws, which keeps the sequence repeatable.
    Vector point(double reach) { return {between(-reach, reach), between(-reach, reach), between(-reach, reach)}; }

private:
    std::mt19937 engine;
};

/// Tries boxes both large and small, and one so small that its bounds must be close.
inline void expect_sound_bounds(const Parsed_Function& function)
{
    Random_Numbers random;
    for (int trial = 0; trial < 500; ++trial) {
        const Vector centre = random.point(2);
        // Made positive so that low never exceeds high in the intervals.
        const Vector reach = component_abs(random.point(trial % 2 ? 2 : 0.1));
        const auto around = [&](Axis axis) { return Interval{centre[axis] - reach[axis], centre[axis] + reach[axis]}; };
        const Interval bounds = function.over({around(X), around(Y), around(Z)});
        for (int sample = 0; sample < 10; ++sample) {
            const double value = function(centre + reach * random.point(1));
            const double slack = 1e-12 * (1 + std::abs(value));
            // NaN samples pass, as no interval can contain them. The slack grows with the value to
            // absorb rounding.
            ASSERT_TRUE(std::isnan(value) || (bounds.low <= value + slack && value - slack <= bounds.high))
                << value << " is not in " << bounds.low << " .. " << bounds.high;
        }
    }
    // Without this, endlessly wide bounds would pass.
    EXPECT_LT(function.over({{0.7, 0.7000001}, {0.3, 0.3000001}, {0.4, 0.4000001}}).width(), 1e-3);
}

} // namespace halcyra
