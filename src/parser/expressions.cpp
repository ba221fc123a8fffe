// Expressions are evaluated as they are read. Each routine is told the width that its caller would like: a float is
// replicated to it, while a vector literal has a width of its own. A spline call fills the width of the whole
// expression, also where a single operand is read at width 1, as the condition of a `?:` is, unless a vector before it
// has set a width of its own.
#include "parser/expressions.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "core/text.h"
#include "parser/numeric_functions.h"
#include "parser/splines.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"

namespace halcyra {
namespace {

constexpr int MAX_WIDTH = Expression_Value::MAX_WIDTH;

enum Precedence { NO_OPERATOR, LOGICAL, COMPARISON, SUM, PRODUCT };

Precedence precedence_of(Token_Id id)
{
    switch (id) {
        using enum Token_Id;
    case Star:
    case Slash: return PRODUCT;
    case Plus:
    case Minus: return SUM;
    case Equals:
    case Not_Equal:
    case Left_Angle:
    case Less_Or_Equal:
    case Right_Angle:
    case Greater_Or_Equal: return COMPARISON;
    case Ampersand:
    case Bar: return LOGICAL;
    default: return NO_OPERATOR;
    }
}

bool is_true(double value)
{
    return std::abs(value) > EPSILON;
}

double quotient(double a, double b)
{
    if (b != 0)
        return a / b;
    Scene_Warning(0, "Divide by zero.");
    return std::numeric_limits<double>::infinity();
}

double apply_operator(Token_Id id, double a, double b)
{
    switch (id) {
        using enum Token_Id;
    case Star: return a * b;
    case Slash: return quotient(a, b);
    case Plus: return a + b;
    case Minus: return a - b;
    case Equals: return std::abs(a - b) <= EPSILON;
    case Not_Equal: return is_true(a - b);
    case Left_Angle: return a < b;
    case Less_Or_Equal: return a <= b;
    case Right_Angle: return a > b;
    case Greater_Or_Equal: return a >= b;
    case Ampersand: return is_true(a) && is_true(b);
    default: return is_true(a) || is_true(b);
    }
}

/// A float goes into every component; a vector gets zeros.
void widen(Expression_Value& value, int width)
{
    if (value.width == 1)
        for (int i = 1; i < width; ++i)
            value.components[i] = value.components[0];
    value.width = std::max(value.width, width);
}

Expression_Value replicated(double number, int width)
{
    Expression_Value value{{number}};
    widen(value, width);
    return value;
}

/// What the operands of an expression share while it is read. Each way into the expression parser starts one for the
/// expression that it reads; the condition of a `?:` and each of its two choices have one of their own, of which the
/// whole takes up what counts.
struct Expression_Parse {
    int fill = 1; ///< the width that a spline call read as a single value gives: that of the whole it stands in
    bool any_vector = false; ///< whether an operand that is no float was read, were each spline call read as one value

    /// For a part of the expression, which fills to the same width.
    Expression_Parse part() const { return {fill}; }

    void take_up(const Expression_Parse& part) { any_vector |= part.any_vector; }
};

Expression_Value cut_to_width(std::array<double, MAX_WIDTH> components, int width)
{
    std::fill(components.begin() + width, components.end(), 0);
    return {components, width};
}

double float_of(const Expression_Value& value)
{
    if (value.width > 1)
        Fatal_Error("Float expected but vector or color expression found.");
    return value.components[0];
}

Expression_Value parse_vector_literal(Expression_Parse& parse)
{
    parse.any_vector = true;
    Expression_Value vector{.width = 0};
    do {
        vector.components[vector.width++] = Parse_Float();
        optional_comma();
    } while (vector.width < 2 || (vector.width < MAX_WIDTH && starts_expression(peek_token())));
    expect(Token_Id::Right_Angle);
    return vector;
}

Expression_Value parse_spline_call(Expression_Parse& parse, int width)
{
    const Shared<Spline> spline = identifier_value<Shared<Spline>>();
    expect(Token_Id::Left_Paren);
    const double t = Parse_Float();
    expect(Token_Id::Right_Paren);
    if (width != 1)
        parse.any_vector = true;
    return cut_to_width(Get_Spline_Value(*spline, t), width == 1 ? parse.fill : width);
}

Expression_Value parse_conditional(Expression_Parse& parse, int width);

Expression_Value parse_parenthesised(Expression_Parse& parse, int width)
{
    Expression_Value inner = parse_conditional(parse, width);
    widen(inner, width);
    expect(Token_Id::Right_Paren);
    return inner;
}

Expression_Value vector_operand(Expression_Parse& parse, const Expression_Value& value)
{
    parse.any_vector = true;
    return value;
}

/// The operand that begins with `token`, the current one.
Expression_Value parse_operand(Expression_Parse& parse, const Token& token, int width)
{
    const Nesting_Guard guard;
    switch (token.Id) {
        using enum Token_Id;
    case Float_Function: return replicated(parse_float_function(token.Function_Id), width);
    case Vector_Function: {
        const auto [x, y, z] = parse_vector_function(token.Function_Id);
        return vector_operand(parse, cut_to_width({x, y, z}, width == 1 ? 3 : width));
    }
    case Left_Paren: return parse_parenthesised(parse, width);
    case Left_Angle: return parse_vector_literal(parse);
    case U: return vector_operand(parse, {{1, 0}, 2});
    case V: return vector_operand(parse, {{0, 1}, 2});
    case T: return vector_operand(parse, {{0, 0, 0, 1}, 4});
    case UV_Vector_Identifier:
    case Vector_4D_Identifier:
    case Colour_Identifier: return vector_operand(parse, token.value->numbers);
    case Spline_Identifier: return parse_spline_call(parse, width);
    default: Expected_Text_Error("numeric expression");
    }
}

int parse_component_index()
{
    using enum Token_Id;
    constexpr std::pair<Token_Id, int> indices[] = {{X, 0},   {Y, 1},     {Z, 2},    {T, 3},      {U, 0},       {V, 1},
                                                    {Red, 0}, {Green, 1}, {Blue, 2}, {Filter, 3}, {Transmit, 4}};
    const Token& token = Get_Token();
    for (const auto& [name, index] : indices)
        if (name == token.Function_Id)
            return index;
    if (token.Id == Vector_Function)
        Expected_Text_Error("x, y, or z");
    if (token.Id == Colour_Keyword)
        Expected_Text_Error("red, green, blue, filter, or transmit");
    Expected_Text_Error("x, y, z or color component");
}

Expression_Value Parse_Factor(Expression_Parse& parse, int width);

Expression_Value parse_unary(Expression_Parse& parse, Token_Id sign, int width)
{
    const Nesting_Guard guard;
    Expression_Value value = Parse_Factor(parse, width);
    if (sign != Token_Id::Plus)
        for (double& component : std::span(value.components).first(value.width))
            component = sign == Token_Id::Minus ? -component : std::abs(component) <= EPSILON;
    return value;
}

/// Where an operand is due, and within one, macros and directives are always carried out. Whether one that follows the
/// operand is carried out is the caller's choice.
Expression_Value parse_signed_operand(Expression_Parse& parse, int width)
{
    using enum Token_Id;
    {
        const Macro_Calls calls(true);
        const Token& token = Get_Token();
        if (token.Function_Id == Float_Constant || token.Function_Id == Float_Identifier)
            return replicated(token.number, width);
        if (token.Id != Minus && token.Id != Plus && token.Id != Exclamation)
            return parse_operand(parse, token, width);
    }
    return parse_unary(parse, current_token().Id, width);
}

/// An operand, or a component of one: a float, whatever its operand read.
Expression_Value Parse_Factor(Expression_Parse& parse, int width)
{
    const bool any_vector = parse.any_vector;
    Expression_Value value = parse_signed_operand(parse, width);
    if (accept(Token_Id::Period)) {
        const int index = parse_component_index();
        if (index >= value.width)
            Fatal_Error("Bad operands for period operator.");
        value = {{value.components[index]}};
        parse.any_vector = any_vector;
    }
    return value;
}

/// Factors joined by the operators that bind tighter than `limit`.
Expression_Value parse_operations(Expression_Parse& parse, Precedence limit, int width)
{
    Expression_Value left = Parse_Factor(parse, width);
    for (Precedence previous = NO_OPERATOR, precedence; (precedence = precedence_of(peek_token())) > limit;
         previous = precedence) {
        const Token_Id id = Get_Token().Id;

        // In a run of equal precedence, each operand is asked for the width of the one before it.
        Expression_Value right = parse_operations(parse, precedence, precedence == previous ? width : left.width);
        width = right.width;

        widen(left, right.width);
        widen(right, left.width);
        for (int i = 0; i < left.width; ++i)
            left.components[i] = apply_operator(id, left.components[i], right.components[i]);
    }
    return left;
}

/// The oldest language has no operators outside parentheses.
Expression_Value parse_sum(int width)
{
    Expression_Parse parse{.fill = width};
    return parse_operations(parse, language_version() < 1.5 ? PRODUCT : COMPARISON, width);
}

/// A float is replicated to the width asked for; a vector keeps the width it has. Of the two choices, only the one
/// taken counts.
Expression_Value parse_conditional(Expression_Parse& parse, int width)
{
    Expression_Parse condition_parse{.fill = width != 1 ? width : parse.fill};
    Expression_Value condition = parse_operations(condition_parse, NO_OPERATOR, 1);
    if (!accept(Token_Id::Question)) {
        parse.take_up(condition_parse);
        if (condition.width == 1)
            widen(condition, width);
        return condition;
    }
    if (condition_parse.any_vector)
        Fatal_Error("Conditional must evaluate to a float.");
    const Nesting_Guard guard;
    Expression_Parse first_parse = parse.part(), second_parse = parse.part();
    Expression_Value first = parse_conditional(first_parse, width);
    expect(Token_Id::Colon);
    Expression_Value second = parse_conditional(second_parse, width);
    const bool takes_first = is_true(condition.components[0]);
    parse.take_up(takes_first ? first_parse : second_parse);
    return takes_first ? first : second;
}

Expression_Value parse_vector_of_width(int width, const char* complaint)
{
    const Expression_Value value = parse_sum(width);
    if (value.width > width)
        Fatal_Error("%s", complaint);
    return value;
}

} // namespace

bool starts_float(Token_Id id)
{
    using enum Token_Id;
    return id == Float_Function || id == Minus || id == Plus || id == Left_Paren;
}

bool starts_expression(Token_Id id)
{
    using enum Token_Id;
    return starts_float(id) || id == Vector_Function || id == Left_Angle || id == U || id == V
        || id == UV_Vector_Identifier || id == Vector_4D_Identifier;
}

Expression_Value Parse_Conditional(int width)
{
    Expression_Parse parse{.fill = width};
    Expression_Value value = parse_conditional(parse, width);
    widen(value, width);
    return value;
}

Expression_Value Parse_Numeric_Value()
{
    return parse_sum(1);
}

double Parse_Float()
{
    return float_of(parse_sum(1));
}

int parse_integer()
{
    return to_integer(Parse_Float());
}

double Parse_Raw_Float()
{
    Expression_Parse parse;
    const Expression_Value value = Parse_Factor(parse, 1);
    if (value.width != 1)
        Fatal_Error("Raw float expected but vector found instead.");
    return value.components[0];
}

double Parse_Optional_Float(double fallback)
{
    return starts_expression(peek_token()) ? Parse_Float() : fallback;
}

bool parse_switch()
{
    return Parse_Optional_Float(1) > 0;
}

double Parse_Paren_Float()
{
    expect(Token_Id::Left_Paren);
    Expression_Parse parse;
    return float_of(parse_parenthesised(parse, 1));
}

Float_Pair Parse_Paren_Float_Pair()
{
    expect(Token_Id::Left_Paren);
    const double first = Parse_Float();
    optional_comma();
    const double second = Parse_Float();
    expect(Token_Id::Right_Paren);
    return {first, second};
}

UV_Vect Parse_UV_Vector()
{
    const Vector value = parse_vector_of_width(2, "UV_Vector expected but vector or color expression found.").vector();
    return {value.x, value.y};
}

Vector Parse_Vector()
{
    return parse_vector_of_width(3, "Vector expected but color expression found.").vector();
}

std::optional<Vector> Parse_Optional_Vector()
{
    return starts_expression(peek_token()) ? std::optional(Parse_Vector()) : std::nullopt;
}

Vector_4D Parse_Vector_4D()
{
    const auto value = parse_vector_of_width(4, "Vector expected but color expression found.").components;
    return {value[0], value[1], value[2], value[3]};
}

Vector Parse_Scale_Vector()
{
    Vector factors = Parse_Vector();
    for (const Axis axis : AXES)
        if (factors[axis] == 0) {
            factors[axis] = 1;
            Scene_Warning(0, formatted("Illegal Value: Scale %c by 0.0. Changed to 1.0.", "XYZ"[axis]).c_str());
        }
    return factors;
}

std::vector<double> parse_parameter_vector(std::size_t maximum)
{
    std::vector<double> parameters;
    expect(Token_Id::Left_Angle);
    do
        parameters.push_back(Parse_Float());
    while (parameters.size() < maximum && accept(Token_Id::Comma));
    expect(Token_Id::Right_Angle);
    return parameters;
}

} // namespace halcyra
