// Expressions in function bodies. Their grammar is not that of other expressions:
//
//     expression = operand { operator operand }      all operators group from the left
//     operand    = variable | number | "-" operand | "(" expression ")" | name "(" expression { "," expression } ")"
#include "parser/function_compiler.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "functions/builtins.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

/// Every variable, number, operator and name counts as one, and the name of a declared function as two.
constexpr int MAX_LENGTH = 256;
// Counts parentheses open at the same time, those of calls included; groups side by side do not
// add up.
constexpr int MAX_OPEN_PARENTHESES = 256;

/// In the order of their cells.
constexpr std::array<Token_Id, VARIABLE_COUNT> VARIABLES{Token_Id::X, Token_Id::Y, Token_Id::Z, Token_Id::R,
                                                         Token_Id::S, Token_Id::T, Token_Id::U, Token_Id::V};

// A higher value binds tighter. The steps of 1 matter: parse_operators asks for priority + 1 on
// the right of an operator.
enum Priority { SUM = 1, PRODUCT, POWER };

struct Infix_Op {
    Token_Id token;
    Op op;
    Priority priority;
};

// `|` and `&` share the level of `+` and `-`, so x + y | z means (x + y) | z, while x | y * z
// multiplies first.
constexpr Infix_Op INFIX_OPS[] = {
    {Token_Id::Plus, Op::Add, SUM},           {Token_Id::Minus, Op::Subtract, SUM},
    {Token_Id::Bar, Op::Union, SUM},          {Token_Id::Ampersand, Op::Intersection, SUM},
    {Token_Id::Star, Op::Multiply, PRODUCT},  {Token_Id::Slash, Op::Divide, PRODUCT},
    {Token_Id::Percent, Op::Modulo, PRODUCT}, {Token_Id::Caret, Op::Power, POWER},
};

// `arguments` may not exceed the three cells of Operands.
struct Named_Op {
    Token_Id token;
    Op op;
    int arguments = 1;
};

constexpr Named_Op NAMED_OPS[] = {
    {Token_Id::Sin, Op::Sin},     {Token_Id::Asin, Op::Asin},   {Token_Id::Cos, Op::Cos},
    {Token_Id::Acos, Op::Acos},   {Token_Id::Tan, Op::Tan},     {Token_Id::Atan, Op::Atan},
    {Token_Id::Sinh, Op::Sinh},   {Token_Id::Asinh, Op::Asinh}, {Token_Id::Cosh, Op::Cosh},
    {Token_Id::Acosh, Op::Acosh}, {Token_Id::Tanh, Op::Tanh},   {Token_Id::Atanh, Op::Atanh},
    {Token_Id::Ln, Op::Ln},       {Token_Id::Exp, Op::Exp},     {Token_Id::Sqrt, Op::Sqrt},
    {Token_Id::Sqr, Op::Sqr},     {Token_Id::Cub, Op::Cube},    {Token_Id::Abs, Op::Abs},
    {Token_Id::Min, Op::Min, 2},  {Token_Id::Max, Op::Max, 2},  {Token_Id::Noise3d, Op::Noise, 3},
};

// Null when no row has the token, which callers use as the test for "not one of these".
template <class Row, std::size_t SIZE>
const Row* row_of(Token_Id token, const Row (&table)[SIZE])
{
    const Row* const row = std::ranges::find(table, token, &Row::token);
    return row == std::end(table) ? nullptr : row;
}

using Operands = std::array<Cell, 3>;

/// Each parsing step gives the cell that will hold the value of what it has read.
class Compiler {
public:
    Function compile(const Function* first_callee)
    {
        function.name = COMPILED_FUNCTION_NAME;
        // The variables must take the first cells, before any number or result is added:
        // parse_operand uses a variable's index in VARIABLES as its cell.
        while (function.code.numbers.size() < VARIABLE_COUNT)
            function.code.add_cell();
        function.code.result = parse_operators(first_callee ? parse_call(*first_callee) : parse_operand());
        if (accept(Token_Id::Right_Paren))
            Fatal_Error("Too many right parentheses");
        // Moving out leaves this Compiler spent, so it serves for one expression.
        return std::move(function);
    }

private:
    void lengthen()
    {
        if (++length > MAX_LENGTH)
            Fatal_Error("Too long function - parser is bored");
    }

    // Operands were emitted before the operation that uses them, so the list runs from front to
    // back. `detail` has to fit in 8 bits: it is a whole exponent or the index of a callee, and
    // with two counts per call MAX_LENGTH allows at most 128 callees.
    Cell emit(Op op, const Operands& operands, std::size_t detail = 0)
    {
        const Cell result = function.code.add_cell();
        function.code.ops.push_back({op, static_cast<std::uint8_t>(detail), result, operands});
        return result;
    }

    // In x^3 the 3 moves into the instruction as Whole_Power. In x^-2 the exponent is the result
    // of a Negate, whose cell holds 0 at this point, so the general Power is emitted. This relies
    // on is_small_whole refusing 0.
    Cell emit_power(Cell base, Cell exponent)
    {
        const double constant = function.code.numbers[exponent]; // any other cell is still 0
        return is_small_whole(constant) ? emit(Op::Whole_Power, {base}, to_integer<std::size_t>(constant))
                                        : emit(Op::Power, {base, exponent});
    }

    /// Goes on from the operand `left` over all the operators of at least the priority `lowest`.
    Cell parse_operators(Cell left, int lowest = SUM)
    {
        for (;;) {
            // Only peeked at, so that an operator of too low a priority stays for the outer call.
            const Infix_Op* const infix = row_of(peek_token(), INFIX_OPS);
            if (!infix || infix->priority < lowest)
                return left;
            Get_Token();
            lengthen();
            // Asking for one level more makes equal priorities group from the left. In x - y * 2 -
            // z the right side of the first minus takes y * 2 and stops at the second minus,
            // giving (x - y * 2) - z. Likewise 2^3^2 is (2^3)^2 = 64.
            const Cell right = parse_operators(parse_operand(), infix->priority + 1);
            left = infix->op == Op::Power ? emit_power(left, right) : emit(infix->op, {left, right});
        }
    }

    /// After the '(': `count` expressions with commas between them, and the ')'.
    Operands parse_parenthesised(int count)
    {
        if (++open_parentheses > MAX_OPEN_PARENTHESES)
            Fatal_Error("Too many right parentheses");
        Operands operands{};
        int read = 0;
        do {
            // Tested before the store, so an extra argument cannot run past the end of `operands`.
            if (read == count)
                Fatal_Error("Too many arguments");
            operands[read++] = parse_operators(parse_operand());
        } while (accept(Token_Id::Comma));
        if (!accept(Token_Id::Right_Paren))
            Fatal_Error("Mising parenthesis");
        if (read < count)
            Fatal_Error("Too few arguments");
        --open_parentheses;
        return operands;
    }

    Operands parse_arguments(int count)
    {
        expect(Token_Id::Left_Paren);
        return parse_parenthesised(count);
    }

    // The callee is kept by pointer and so must outlive the compiled function.
    Cell parse_call(const Function& callee)
    {
        lengthen();
        lengthen();
        const Operands point = parse_arguments(3);
        // Added after the arguments, which may hold calls of their own: in f(g(x, y, z), y, z) g
        // gets index 0 and f index 1.
        function.code.callees.push_back(&callee);
        return emit(Op::Call, point, function.code.callees.size() - 1);
    }

    Cell parse_operand()
    {
        const Nesting_Guard guard;
        // The tables below compare the Ids of single names such as `sin` or `x`, not a class like
        // Float_Function.
        const Token_Id token = Get_Unfolded_Token();
        if (token == Token_Id::Left_Paren)
            return parse_parenthesised(1).front();
        if (token == Token_Id::Function_Identifier)
            return parse_call(declared_function());

        lengthen();
        // A declared float is taken by its present value and becomes a constant of the function.
        if (token == Token_Id::Float_Constant || token == Token_Id::Float_Identifier)
            return function.code.add_cell(current_token().number);
        // Negates one operand before any operator is seen, so -x^2 is (-x)^2.
        if (token == Token_Id::Minus)
            return emit(Op::Negate, {parse_operand()});
        if (const Named_Op* const named = row_of(token, NAMED_OPS))
            return emit(named->op, parse_arguments(named->arguments));

        const auto variable = static_cast<Cell>(std::ranges::find(VARIABLES, token) - VARIABLES.begin());
        if (variable == VARIABLE_COUNT)
            Expected_Text_Error("float factor");
        // Lets a caller learn which variables the expression uses, as the parametric surface does.
        function.var_mask.set(variable);
        return variable;
    }

    Function function;
    int length = 0;
    int open_parentheses = 0;
};

} // namespace

Function compile_expression(const Function* first_callee)
{
    return Compiler().compile(first_callee);
}

Function& declared_function()
{
    Function& function = *identifier_value<Function*>();
    Load_Function(function);
    return function;
}

} // namespace halcyra
