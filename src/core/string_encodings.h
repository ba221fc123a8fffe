// Strings of the scene language are bytes. An encoding turns them into the characters of a text object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace halcyra {

enum class Encoding { UTF_8, ISO_8859_1, Windows_1252, Mac_Roman };

/// The encoding of that name, in any case.
std::optional<Encoding> find_string_encoding(std::string_view name);

/// The Unicode code points of a string; U+FFFD for what is malformed, undefined or beyond U+FFFF.
std::u32string Decode_String(std::string_view bytes, Encoding encoding);

} // namespace halcyra
