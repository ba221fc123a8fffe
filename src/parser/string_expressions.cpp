/*
 * Reads the string expressions of the scene language and returns their values as std::string.
 * Parse_String takes one token and either returns a value at once or reads arguments in
 * parentheses and hands them to a helper. Arguments that are strings come back to Parse_String, so
 * expressions nest. Parse_Escaped_String works on the finished text, so it also sees an escape
 * that only came about by joining strings.
 */
#include "parser/expressions.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/text.h"
#include "parser/arguments.h"

namespace halcyra {
namespace {

/// The width and the precision of `str`. The bound only keeps a wild number from filling the memory with padding.
constexpr Closed_Range FIELD_SIZES{-1e7, 1e7};

/// A negative width pads with zeros, and a negative precision gives six decimals.
std::string number_text(double number, double width, double precision)
{
    if (!FIELD_SIZES.contains(width) || !FIELD_SIZES.contains(precision))
        Fatal_Error("Illegal params in str(%g,%g,%g).\n", number, width, precision);
    // The sign only picks the format, since a negative number passed for * would mean left
    // alignment instead. For example, str(5,-4,0) gives 0005.
    return formatted(width < 0 ? "%0*.*f" : "%*.*f", std::abs(to_integer(width)), to_integer(precision), number);
}

std::string character_text(double code)
{
    if (!Open_Range{-1, 256}.contains(code))
        Fatal_Error("Value %d cannot be used in chr(...).\n", to_integer(code));
    // Code 0 gives an empty string, so chr never puts a null character into a text.
    return code < 1 ? "" : std::string(1, static_cast<char>(to_integer(code)));
}

/// `start` counts from 1.
std::string substring(const std::string& text, double start, double count)
{
    // For substr("abcdef",2,3) the sum is 2 + 3 - 1 = 4, which is within 6, and the result is bcd.
    // The condition is negated as a whole so that a NaN fails it too.
    if (!(start >= 1 && count > -1 && std::trunc(start) + std::trunc(count) - 1 <= static_cast<double>(text.size())))
        Fatal_Error("Illegal params in substr(%s,%d,%d).\n", text.c_str(), to_integer(start), to_integer(count));
    return text.substr(to_integer<std::size_t>(start) - 1, to_integer<std::size_t>(count));
}

std::string parse_joined_strings()
{
    std::string text = Parse_String();
    while (accept(Token_Id::Comma))
        text += Parse_String();
    return text;
}

std::string in_case(char (&convert)(char), std::string text)
{
    std::ranges::transform(text, text.begin(), convert);
    return text;
}

} // namespace

// These must be the same tokens that Parse_String has a case for.
bool starts_string(Token_Id id)
{
    using enum Token_Id;
    return id == String_Literal || id == String_Identifier || id == Str || id == Concat || id == Chr || id == Substr
        || id == Strupr || id == Strlwr;
}

std::string Parse_String()
{
    const Nesting_Guard guard;
    switch (Get_Token().Id) {
        using enum Token_Id;
    case String_Literal: return current_token().text;
    case String_Identifier: return identifier_value<std::string>();
    case Str: return std::apply(number_text, parse_arguments(Parse_Float, Parse_Float, Parse_Float));
    case Concat: return parse_argument(parse_joined_strings);
    case Chr: return character_text(Parse_Paren_Float());
    case Substr: return std::apply(substring, parse_arguments(Parse_String, Parse_Float, Parse_Float));
    case Strupr: return in_case(upper_case, parse_argument(Parse_String));
    case Strlwr: return in_case(lower_case, parse_argument(Parse_String));
    default: Expected_Text_Error("string expression");
    }
}

std::string Parse_Escaped_String()
{
    // The two run in parallel: a letter's index is also that of its meaning.
    constexpr std::string_view LETTERS = "abfnrtv'";
    constexpr std::string_view MEANINGS = "\a\b\f\n\r\t\v'";

    const std::string written = Parse_String();
    std::string text;
    for (std::size_t i = 0; i < written.size(); ++i) {
        // A backslash at the very end stays as it is. An unknown escape keeps its backslash, and
        // as i has then moved past both characters, the second of two backslashes cannot begin an
        // escape.
        if (written[i] != '\\' || i + 1 == written.size())
            text += written[i];
        else if (const std::size_t escape = LETTERS.find(written[++i]); escape != std::string_view::npos)
            text += MEANINGS[escape];
        else
            text += {'\\', written[i]};
    }
    return text;
}

} // namespace halcyra
