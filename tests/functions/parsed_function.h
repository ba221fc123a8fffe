#pragma once

#include "functions/evaluation.h"
#include "parser/function_statements.h"
#include "support/scene_text.h"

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
    ~Parsed_Function() { Destroy_All_Functions(); }

    double operator()(const Vector& point) const { return function.builtin(function, point); }
    Interval over(const Arguments<Interval>& box) const { return Evaluate_Function_Interval(function, box); }

private:
    Scene_Text text;
    Function& function;
};

/// The same numbers in every run.
class Random_Numbers {
public:
    double between(double low, double high) { return std::uniform_real_distribution(low, high)(engine); }
    Vector point(double reach) { return {between(-reach, reach), between(-reach, reach), between(-reach, reach)}; }

private:
    std::mt19937 engine;
};

} // namespace halcyra
