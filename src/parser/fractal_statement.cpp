/*
 * Reads a Julia fractal statement and builds the object from it. The four-component parameter
 * comes first, then parse_julia_set collects options in the order they are written until it meets
 * a token it does not know, and Create_Fractal receives the finished set.
 */
#include "parser/fractal_statement.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "shapes/fractal.h"

namespace halcyra {
namespace {

// Matched against a token's Function_Id, not its Id. `pwr` is not here, since it takes an exponent
// and has its own case.
constexpr std::pair<Token_Id, Fractal_Function> Function_Keywords[] = {
    {Token_Id::Exp, Fractal_Function::Exp},     {Token_Id::Log, Fractal_Function::Log},
    {Token_Id::Sin, Fractal_Function::Sin},     {Token_Id::Asin, Fractal_Function::Asin},
    {Token_Id::Cos, Fractal_Function::Cos},     {Token_Id::Acos, Fractal_Function::Acos},
    {Token_Id::Atan, Fractal_Function::Atan},   {Token_Id::Sinh, Fractal_Function::Sinh},
    {Token_Id::Asinh, Fractal_Function::Asinh}, {Token_Id::Cosh, Fractal_Function::Cosh},
    {Token_Id::Acosh, Fractal_Function::Acosh}, {Token_Id::Tanh, Fractal_Function::Tanh},
    {Token_Id::Atanh, Fractal_Function::Atanh}, {Token_Id::Sqr, Fractal_Function::Sqr},
    {Token_Id::Cube, Fractal_Function::Cube},   {Token_Id::Reciprocal, Fractal_Function::Reciprocal},
};

/// The function that the current token names, if it names one.
std::optional<Fractal_Function> named_function()
{
    for (const auto& [keyword, function] : Function_Keywords)
        if (keyword == current_token().Function_Id)
            return function;
    // A float function outside the table is an error here, while other tokens are left for the
    // caller to give back.
    if (current_token().Id == Token_Id::Float_Function)
        Expected_Text_Error("fractal keyword");
    return std::nullopt;
}

void parse_slice(Julia_Set& set)
{
    const Vector_4D normal = Parse_Vector_4D();
    optional_comma();
    set.Slice_Offset = Parse_Float();
    // The squared length is tested first, as the normal is divided by its length below.
    if (dot_4d(normal, normal) < EPSILON)
        Fatal_Error("Slice vector is zero.\n");
    if (std::abs(normal.t) < EPSILON)
        Fatal_Error("Slice t component is zero.\n");
    // Stored with length 1: a normal of length 5 whose t is 4 keeps 0.8 as t. The offset stays as
    // written.
    set.Slice_Normal = normal / std::sqrt(dot_4d(normal, normal));
}

void parse_power(Julia_Set& set)
{
    const auto [real, imaginary] = Parse_Paren_Float_Pair();
    set.Function_Kind = Fractal_Function::Power;
    set.Power = {real, imaginary};
}

Julia_Set parse_julia_set()
{
    // Members not named here keep their defaults until an option sets them.
    Julia_Set set{.Julia_Parameter = Parse_Vector_4D()};
    for (;;)
        switch (Get_Token().Id) {
            using enum Token_Id;
        case Quaternion: set.Algebra_Kind = Algebra::Quaternion; break;
        case Hypercomplex: set.Algebra_Kind = Algebra::Hypercomplex; break;
        // 0 and negative counts become 1.
        case Max_Iteration: set.Iterations = std::max(1, parse_integer()); break;
        // A precision of 20 gives a step of 0.05; below 1 it counts as 1, so the step never
        // exceeds 1.
        case Precision: set.Step = 1 / std::max(1.0, Parse_Float()); break;
        case Slice: parse_slice(set); break;
        case Pwr: parse_power(set); break;
        default:
            if (const auto function = named_function()) {
                set.Function_Kind = *function;
                break;
            }
            // The token belongs to the rest of the object statement.
            Unget_Token();
            return set;
        }
}

} // namespace

Owned<Object> Parse_Julia_Fractal()
{
    return parse_object_statement([] { return Create_Fractal(parse_julia_set()); });
}

} // namespace halcyra
