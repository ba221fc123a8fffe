// What the text of an option's value means.
#pragma once

#include <optional>
#include <string_view>

namespace halcyra {

/// True when the text and one of "on", "true", "yes" and "1" agree as far as the shorter goes: "T", "onion" and "".
bool text_means_true(std::string_view text);

/// The stricter reading for a value that may also be a file name: only a truth word or its abbreviation counts.
bool abbreviates_true(std::string_view text);
bool abbreviates_false(std::string_view text);

/// The decimal number that a text begins with, after any blanks. One that is too large saturates.
std::optional<int> leading_integer(std::string_view text);
std::optional<double> leading_real(std::string_view text);

} // namespace halcyra
