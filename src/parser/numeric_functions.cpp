/*
 * Evaluates the built-in functions and constants of the scene language once the tokenizer has
 * delivered their keyword. The two public parsers switch on the function's token, read its
 * arguments from the token stream, and pass them to a small helper or a standard function; a token
 * that is no function yields the value it carries. Checked helpers stop the parse where a result
 * would be undefined. The random streams are the only state kept here: `seed` appends one, `rand`
 * advances it, and they last until Destroy_Random_Generators.
 */
#include "parser/numeric_functions.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"
#include "core/scene_settings.h"
#include "core/text.h"
#include "geometry/object.h"
#include "parser/arguments.h"
#include "parser/arrays.h"
#include "parser/conditionals.h"
#include "parser/expressions.h"
#include "parser/scanner.h"

namespace halcyra {
namespace {

using Random_Generators = Tracked_Vector<std::uint32_t, "random number generator">;
Random_Generators generators;

double Add_Random_Generator(double seed)
{
    // The conversion to 32 bits keeps the low bits of the integer, so a negative seed is allowed:
    // -1 becomes 4294967295. The scene gets the stream's index as a float, 0 for the first.
    generators.push_back(static_cast<std::uint32_t>(to_integer<std::int64_t>(seed)));
    return static_cast<double>(generators.size() - 1);
}

double step_random_generator(double index)
{
    if (!Open_Range{-1, static_cast<double>(generators.size())}.contains(index))
        Fatal_Error("Illegal random number generator.");
    std::uint32_t& state = generators[to_integer<std::size_t>(index)];
    // Unsigned arithmetic wraps at 2^32, which the sequence relies on. The state moves before it
    // is used: a stream seeded with 1 first goes to 1812445598 and returns about 0.42199. The
    // divisor is the greatest state, so both 0 and 1 can occur.
    state = state * 1812433253U + 12345U;
    return state / 4294967295.0;
}

/// Adding zero turns -0 into 0.
double whole_part(double value)
{
    return std::trunc(value) + 0.0;
}

double checked_log(double value)
{
    // Zero is refused along with negative numbers, since its logarithm is not finite.
    if (value <= 0)
        Fatal_Error("Log of negative number %lf\n", value);
    return std::log(value);
}

double checked_sqrt(double value)
{
    if (value < 0)
        Fatal_Error("sqrt of negative number %lf\n", value);
    return std::sqrt(value);
}

double checked_atan2(double a, double b)
{
    // With both arguments near zero there is no direction to measure. One of them may be zero, as
    // in atan2(1, 0).
    if (std::abs(a) <= EPSILON && std::abs(b) <= EPSILON)
        Fatal_Error("Domain error in atan2\n");
    return std::atan2(a, b);
}

// Takes a plain function pointer, to which the lambdas below convert because they capture nothing.
double of_two_floats(double (*function)(double, double))
{
    const auto [a, b] = Parse_Paren_Float_Pair();
    return function(a, b);
}

/// The decimal number that a text begins with, or 0.
double leading_number(const std::string& text)
{
    // For a blank text the search finds nothing, and the minimum puts `start` on the terminating
    // null, which is no digit, so the result is 0.
    const char* start = text.c_str() + std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size());
    const bool negative = *start == '-';
    start += negative || *start == '+';
    // A leading point is skipped for this test only, so a digit must follow either the sign or the
    // point. Thus " -.5 cm" gives -0.5, while "- 5" and "." give 0.
    if (!is_digit(start[*start == '.']))
        return 0;
    const double value = read_decimal(start, text.c_str() + text.size()).value;
    return negative ? -value : value;
}

/// Of the first bytes that differ; the end of a text counts as 0.
double byte_difference(const std::string& a, const std::string& b)
{
    // For equal texts, or when one begins with the other, the index may equal a length; reading a
    // string there gives the null character. So "abc" against "abd" gives -1, and "ab" against
    // "abc" gives -99.
    const std::size_t index = std::ranges::mismatch(a, b).in1 - a.begin();
    return static_cast<unsigned char>(a[index]) - static_cast<unsigned char>(b[index]);
}

Shared<Array_Value> parse_array_identifier()
{
    expect(Token_Id::Array_Identifier);
    return identifier_value<Shared<Array_Value>>();
}

double dimension_size(const Shared<Array_Value>& array, int dimension)
{
    // Dimensions are numbered from 1. For an array of sizes 3 and 5, dimension 2 gives 5, and
    // dimension 3 gives 0 rather than an error.
    return dimension >= 1 && dimension <= std::ssize(array->sizes) ? array->sizes[dimension - 1] : 0;
}

BBox parse_object_box()
{
    if (!accept(Token_Id::Object_Identifier))
        Expected_Token_Error(Token_Id::Right_Paren);
    return identifier_value<Owned<Object>>()->BBox;
}

Vector Parse_Trace()
{
    expect(Token_Id::Left_Paren);
    if (!accept(Token_Id::Object_Identifier))
        Fatal_Error("Object Identifier Expected.");
    // Reading the arguments replaces the current token, so the identifier is held here until the
    // object is needed.
    const Shared<Identifier_Value> identifier = current_token().value;
    optional_comma();
    const Vector start = Parse_Vector();
    optional_comma();
    const Vector direction = normalised(Parse_Vector());
    optional_comma();

    // The object is fetched only now, because a macro among the arguments may have replaced it.
    const auto hit =
        Closest_Intersection(*std::any_cast<const Owned<Object>&>(identifier->record), Ray(start, direction));
    // The last argument is optional and is written to: it receives the normal at the hit, or zero
    // for a miss. As a miss also returns the zero vector as its point, the normal lets a scene
    // tell it from a hit at the origin.
    if (const Token& token = Get_Token(); token.Function_Id == Token_Id::Vector_Identifier) {
        const auto [x, y, z] = hit ? hit->Object->Methods->Normal(*hit->Object, *hit) : Vector{};
        token.value->numbers = {{x, y, z}, 3};
    } else {
        Unget_Token();
    }
    expect(Token_Id::Right_Paren);
    return hit ? hit->IPoint : Vector{};
}

} // namespace

double parse_float_function(Token_Id function)
{
    switch (function) {
        using enum Token_Id;
    case Pi: return PI;
    case Clock: return run_state.clock;
    case Clock_Delta: return options.clock_delta;
    case Version: return language_version();
    case On:
    case True:
    case Yes: return 1;
    case Off:
    case False:
    case No: return 0;

    case Abs: return std::abs(Parse_Paren_Float());
    case Ceil: return std::ceil(Parse_Paren_Float());
    case Floor: return std::floor(Parse_Paren_Float());
    case Int: return whole_part(Parse_Paren_Float());
    case Sin: return std::sin(Parse_Paren_Float());
    case Cos: return std::cos(Parse_Paren_Float());
    case Tan: return std::tan(Parse_Paren_Float());
    case Asin: return std::asin(Parse_Paren_Float());
    case Acos: return std::acos(Parse_Paren_Float());
    case Exp: return std::exp(Parse_Paren_Float());
    case Log: return checked_log(Parse_Paren_Float());
    case Sqrt: return checked_sqrt(Parse_Paren_Float());
    case Degrees: return Parse_Paren_Float() / radians(1);
    case Radians: return radians(Parse_Paren_Float());
    case Seed: return Add_Random_Generator(Parse_Paren_Float());
    case Rand: return step_random_generator(Parse_Paren_Float());

    case Atan2: return of_two_floats(checked_atan2);
    case Div: return of_two_floats([](double a, double b) { return whole_part(a / b); });
    case Mod: return of_two_floats([](double a, double b) { return std::fmod(a, b); });
    case Pow: return of_two_floats([](double a, double b) { return std::pow(a, b); });
    case Max: return of_two_floats([](double a, double b) { return std::max(a, b); });
    case Min: return of_two_floats([](double a, double b) { return std::min(a, b); });

    case Vdot: return std::apply(dot, parse_arguments(Parse_Vector, Parse_Vector));
    case Vlength: return length(parse_argument(Parse_Vector));

    // The byte is taken as signed, so values above 127 come out negative, 200 as -56. An empty
    // text gives 0.
    case Asc: return static_cast<signed char>(parse_argument(Parse_String)[0]);
    case Strlen: return static_cast<double>(parse_argument(Parse_String).size());
    case Val: return leading_number(parse_argument(Parse_String));
    case Strcmp: return std::apply(byte_difference, parse_arguments(Parse_String, Parse_String));
    case File_Exists: return Open_Library_File(parse_argument(Parse_String), {}, If_Missing::Stay_Silent).has_value();

    case Dimensions: return static_cast<double>(parse_argument(parse_array_identifier)->sizes.size());
    case Dimension_Size: return std::apply(dimension_size, parse_arguments(parse_array_identifier, parse_integer));
    case Defined: return Parse_Ifdef();
    // Plain numbers arrive here with their value already in the token.
    default: return current_token().number;
    }
}

Vector parse_vector_function(Token_Id function)
{
    switch (function) {
    case Token_Id::X: return {1, 0, 0};
    case Token_Id::Y: return {0, 1, 0};
    case Token_Id::Z: return {0, 0, 1};
    case Token_Id::Vcross: return std::apply(cross, parse_arguments(Parse_Vector, Parse_Vector));
    case Token_Id::Vnormalize: {
        const Vector vector = parse_argument(Parse_Vector);
        return vector * (1 / length(vector));
    }
    case Token_Id::Vrotate: {
        const auto [point, angles] = parse_arguments(Parse_Vector, Parse_Vector);
        return transform_point(point, Set_Rotation_Transform(angles));
    }
    case Token_Id::Vaxis_Rotate: {
        // The angle is written in degrees and converted for the axis transform.
        const auto [point, axis, angle] = parse_arguments(Parse_Vector, Parse_Vector, Parse_Float);
        return transform_point(point, Set_Axis_Rotation_Transform(axis, radians(angle)));
    }
    case Token_Id::Min_Extent: return parse_argument(parse_object_box).lower();
    case Token_Id::Max_Extent: return parse_argument(parse_object_box).upper();
    case Token_Id::Trace: return Parse_Trace();
    default: return current_token().value->numbers.vector();
    }
}

void Destroy_Random_Generators()
{
    // Assigning a new vector gives up the storage as well, which clear() would not. Numbering
    // starts again at 0, so indices handed out before no longer name their streams.
    generators = Random_Generators();
}

} // namespace halcyra
