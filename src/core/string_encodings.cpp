/*
 * Turns the bytes of a scene string into Unicode code points, under an encoding that is looked up
 * by name. Decode_String picks one of two paths: UTF-8 is parsed sequence by sequence, while a
 * single-byte encoding maps each byte through a table for its upper half. Nothing here fails
 * outright: malformed UTF-8 and undefined bytes come out as U+FFFD. The functions share only
 * constant tables, so calls may come in any order.
 */
#include "core/string_encodings.h"

#include "core/text.h"

#include <algorithm>
#include <span>

namespace halcyra {
namespace {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;
constexpr unsigned FIRST_HIGH_BYTE = 0x80;

constexpr std::pair<std::string_view, Encoding> String_Encoding_Names[] = {
    {"utf8", Encoding::UTF_8},
    {"utf-8", Encoding::UTF_8},
    {"iso8859_1", Encoding::ISO_8859_1},
    {"iso-8859-1", Encoding::ISO_8859_1},
    {"cp1252", Encoding::Windows_1252},
    {"cp-1252", Encoding::Windows_1252},
    {"windows-1252", Encoding::Windows_1252},
    {"macroman", Encoding::Mac_Roman},
    {"macintosh", Encoding::Mac_Roman},
    {"mac", Encoding::Mac_Roman},
};

// The code points of the bytes from 0x80 on. A byte beyond a table is its own code point.
constexpr char16_t WINDOWS_1252[] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};
// Covers all 128 high bytes, so with this table no high byte falls through to its own value.
constexpr char16_t MAC_ROMAN[] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

std::u32string decode_bytes(std::string_view bytes, std::span<const char16_t> high_bytes)
{
    std::u32string text;
    // The unsigned type matters: where plain char is signed, a high byte would turn negative and
    // miss the table. In Windows-1252, 0x80 takes entry 0, U+20AC, but 0xE9 is 105 places on, past
    // the 32 entries, and stays U+00E9.
    for (const unsigned char byte : bytes)
        text += byte >= FIRST_HIGH_BYTE && byte - FIRST_HIGH_BYTE < high_bytes.size()
            ? char32_t{high_bytes[byte - FIRST_HIGH_BYTE]}
            : char32_t{byte};
    return text;
}

bool is_continuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

/// A byte beyond ASCII with all the continuation bytes after it. Only sequences of two and three bytes are known.
char32_t decode_sequence(unsigned char lead, std::string_view rest)
{
    // The length test guards rest[0]; a lead cut short falls through to the replacement. C3 A9
    // gives 3 << 6 | 0x29, which is U+00E9.
    if ((lead & 0xE0) == 0xC0 && !rest.empty())
        return (lead & 0x1F) << 6 | (rest[0] & 0x3F);
    if ((lead & 0xF0) == 0xE0 && rest.size() >= 2)
        return (lead & 0x0F) << 12 | (rest[0] & 0x3F) << 6 | (rest[1] & 0x3F);
    return REPLACEMENT_CHARACTER;
}

std::u32string decode_utf8(std::string_view bytes)
{
    std::u32string text;
    for (auto next = bytes.begin(); next != bytes.end();) {
        const unsigned char lead = *next++;
        if (lead < FIRST_HIGH_BYTE) {
            text += lead;
            continue;
        }
        // Taking the whole run of continuation bytes makes a four-byte sequence one U+FFFD, not
        // four. The run stops at the first other byte, so a truncated sequence never swallows the
        // character after it.
        const auto end = std::find_if_not(next, bytes.end(), is_continuation);
        text += decode_sequence(lead, {next, end});
        next = end;
    }
    return text;
}

} // namespace

std::optional<Encoding> find_string_encoding(std::string_view name)
{
    for (const auto& [known, encoding] : String_Encoding_Names)
        if (equal_ignoring_case(name, known))
            return encoding;
    return std::nullopt;
}

std::u32string Decode_String(std::string_view bytes, Encoding encoding)
{
    switch (encoding) {
    case Encoding::UTF_8: return decode_utf8(bytes);
    case Encoding::Windows_1252: return decode_bytes(bytes, WINDOWS_1252);
    case Encoding::Mac_Roman: return decode_bytes(bytes, MAC_ROMAN);
    // ISO 8859-1 needs no table, as its bytes equal the first 256 code points.
    default: return decode_bytes(bytes, {});
    }
}

} // namespace halcyra
