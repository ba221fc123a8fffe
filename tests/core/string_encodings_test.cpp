/*
 * Checks that each supported encoding decodes bytes to the right code points and that an unknown
 * name finds none.
 */
#include "core/string_encodings.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

TEST(String_Encodings, Decode_Bytes_To_Code_Points)
{
    // In the second row a whole run of undecodable bytes gives a single U+FFFD, be it a four-byte
    // sequence, stray continuation bytes or a cut-off character.
    const struct {
        const char* encoding;
        std::string bytes;
        std::u32string text;
    } cases[] = {
        {"UTF-8", "A\xC3\xA9\xE2\x82\xAC", U"A\u00E9\u20AC"},
        {"utf8", "\xF0\x9F\x98\x80-\x80\x80-\xC3-\xC3\xA9\xA9\xE2\x82", U"\uFFFD-\uFFFD-\uFFFD-\u00E9\uFFFD"},
        {"iso-8859-1", "\x80\xFF", U"\x80\xFF"},
        {"cp1252", "\x80\x81\x9F\xA0", U"\u20AC\uFFFD\u0178\u00A0"},
        {"Mac", "A\x80\xA5\xFF", U"A\u00C4\u2022\u02C7"},
    };
    for (const auto& [encoding, bytes, text] : cases)
        EXPECT_EQ(Decode_String(bytes, find_string_encoding(encoding).value()), text) << encoding;
    EXPECT_FALSE(find_string_encoding("latin1"));
}

} // namespace
} // namespace halcyra
