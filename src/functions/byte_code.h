// A compiled expression. Its instructions work on numbered cells: the variables, then constants and results.
#pragma once

#include "core/owners.h"
#include "functions/interval.h"

#include <array>
#include <cstdint>

namespace halcyra {

struct Function;

// clang-format off
enum class Op : std::uint8_t {
    // Of one operand
    Negate, Sin, Asin, Cos, Acos, Tan, Atan, Sinh, Asinh, Cosh, Acosh, Tanh, Atanh, Ln, Exp, Sqrt, Sqr, Cube, Abs,
    Whole_Power,
    // Of two
    Power, Union, Intersection, Modulo, Add, Subtract, Multiply, Divide, Min, Max,
    // Of three
    Noise, Call,
};
// clang-format on

using Cell = std::uint16_t;

/// The first cells of every expression. Nothing ever sets r, s and t, which stay 0.
enum Variable : Cell { X_CELL, Y_CELL, Z_CELL, R_CELL, S_CELL, T_CELL, U_CELL, V_CELL, VARIABLE_COUNT };

struct Instruction {
    Op op;
    std::uint8_t detail; ///< of a Call, its place among the callees; of a Whole_Power, the exponent
    Cell result;
    std::array<Cell, 3> operands;
};

struct Byte_Code {
    Tracked_Vector<Instruction, "function ops"> ops;
    Tracked_Vector<const Function*, "function calls"> callees;
    Cell result = X_CELL;

    // The cells for evaluating at a point and over intervals: the interpreter's registers. A function can reach only
    // those that were parsed before it, and so never itself: one set of cells serves all of its evaluations. An
    // evaluation writes the variables and each result before it reads them, so that no cell carries anything from one
    // evaluation to the next but the constants.
    mutable Tracked_Vector<double, "function num"> numbers;
    mutable Tracked_Vector<Interval, "function intervals"> intervals;

    /// A further cell, which holds `value` until an instruction writes to it.
    Cell add_cell(double value = 0)
    {
        numbers.push_back(value);
        intervals.push_back(value);
        return static_cast<Cell>(numbers.size() - 1);
    }
};

} // namespace halcyra
