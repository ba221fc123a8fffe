#pragma once

#include <string_view>

namespace halcyra {

/// A bare +I or +O leaves its file name to the next word.
enum class Name_Wanted { None, Input, Output };

/// Applies a word that begins with '+' or '-'. As the program's only argument, +H asks for help and not for a height.
Name_Wanted Decode_Switch(std::string_view word, bool single_argument);

} // namespace halcyra
