/*
 * Reads truth words and numbers from the start of option text. Numbers share one conversion, which
 * skips leading blanks, ignores what follows the number and gives nullopt where none begins.
 */
#include "core/option_values.h"

#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace halcyra {
namespace {

using Words = std::array<std::string_view, 4>;
constexpr Words TRUE_WORDS{"on", "true", "yes", "1"};
constexpr Words FALSE_WORDS{"off", "false", "no", "0"};

bool abbreviates(std::string_view text, const Words& words)
{
    return std::ranges::any_of(words, [&](std::string_view word) { return begins_ignoring_case(word, text); });
}

/// Converts only the leading run of `characters`, which keeps "inf", "nan" and hexadecimal numbers out.
std::optional<double> leading_number(std::string_view text, std::string_view characters)
{
    text = without_leading_blanks(text);
    const std::string number(text.substr(0, text.find_first_not_of(characters)));
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end == number.c_str())
        return std::nullopt;
    // strtod gives infinity for "1e999"; the clamp makes it the largest finite double.
    return std::clamp(value, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

} // namespace

bool text_means_true(std::string_view text)
{
    // The match works both ways: "y" begins "yes", and "10" begins with "1". Text that matches
    // neither way counts as false.
    return abbreviates_true(text)
        || std::ranges::any_of(TRUE_WORDS, [&](std::string_view word) { return begins_ignoring_case(text, word); });
}

bool abbreviates_true(std::string_view text)
{
    return abbreviates(text, TRUE_WORDS);
}

// "o" abbreviates "off" as well as "on", so the order of a caller's tests decides.
bool abbreviates_false(std::string_view text)
{
    return abbreviates(text, FALSE_WORDS);
}

std::optional<int> leading_integer(std::string_view text)
{
    // "12.7" stops at the point and gives 12; "99999999999" saturates at the largest int.
    if (const auto number = leading_number(text, "+-0123456789"))
        return to_integer(*number);
    return std::nullopt;
}

std::optional<double> leading_real(std::string_view text)
{
    return leading_number(text, "+-0123456789.eE");
}

} // namespace halcyra
