/*
 * Formats text in two passes, one to measure and one to write, and compares or trims views without
 * copying them.
 */
#include "core/text.h"

#include <algorithm>
#include <cstdio>

namespace halcyra {

std::string formatted(const char* format, ...)
{
    std::va_list arguments;
    va_start(arguments, format);
    std::string text = formatted_list(format, arguments);
    va_end(arguments);
    return text;
}

std::string formatted_list(const char* format, std::va_list arguments)
{
    // vsnprintf uses up the list it is given, so measuring works on a copy and leaves the original
    // for the second pass.
    std::va_list measured;
    va_copy(measured, arguments);
    // A negative result, which reports a failure, becomes length 0.
    std::string text(std::max(std::vsnprintf(nullptr, 0, format, measured), 0), '\0');
    va_end(measured);
    // The extra one is for the terminating null, which lands on the string's own.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    return text;
}

bool equal_ignoring_case(std::string_view a, std::string_view b)
{
    return std::ranges::equal(a, b, {}, lower_case, lower_case);
}

bool begins_ignoring_case(std::string_view text, std::string_view prefix)
{
    // substr stops at the end of a shorter text, which then differs in length and doesn't match.
    return equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

std::string_view without_leading_blanks(std::string_view text)
{
    // With nothing but blanks the search gives npos, which min cuts to the size, leaving an empty
    // view.
    return text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
}

std::string_view without_trailing_blanks(std::string_view text)
{
    // With nothing but blanks, npos + 1 wraps round to 0 and the view is empty.
    return text.substr(0, text.find_last_not_of(" \t") + 1);
}

} // namespace halcyra
