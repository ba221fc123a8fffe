/*
 * Reads the header of a PPM or PGM file: the kind, then width, height and maximum through
 * read_decimal, which first passes over blanks and comments. The Byte_Reader carries the position
 * from step to step, so after a complete header it stands at the first pixel.
 */
#include "imagefiles/portable_map_header.h"

#include "core/text.h"

#include <cctype>
#include <cstdint>
#include <limits>

namespace halcyra {
namespace {

bool accept(Byte_Reader& file, char wanted)
{
    if (file.at_end() || file.peek() != static_cast<std::uint8_t>(wanted))
        return false;
    file.skip(1);
    return true;
}

void skip_blanks_and_comments(Byte_Reader& file)
{
    for (bool in_comment = false; !file.at_end(); file.skip(1)) {
        const std::uint8_t next = file.peek();
        // A line feed ends a comment and, being white space itself, is then skipped like a blank.
        in_comment = next == '#' || (in_comment && next != '\n');
        if (!in_comment && !std::isspace(next))
            return;
    }
}

bool digit_follows(const Byte_Reader& file)
{
    return !file.at_end() && is_digit(static_cast<char>(file.peek()));
}

} // namespace

std::optional<int> read_decimal(Byte_Reader& file)
{
    skip_blanks_and_comments(file);
    const bool negative = !accept(file, '+') && accept(file, '-');
    if (!digit_follows(file))
        return std::nullopt;

    std::int64_t value = 0;
    while (digit_follows(file)) {
        value = 10 * value + (file.u8() - '0');
        // Checked after each digit, so value stays below ten times the int limit plus 10 and fits
        // in 64 bits; 2147483648 is refused, with a minus sign too.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

Portable_Map_Header read_portable_map_header(Byte_Reader& file)
{
    Portable_Map_Header header;
    if (!accept(file, 'P') || file.at_end())
        return header;
    header.kind = static_cast<Portable_Map_Kind>(file.u8());
    header.width = read_decimal(file).value_or(0);
    header.height = read_decimal(file).value_or(0);
    header.maximum = read_decimal(file).value_or(0);

    // One byte and no more: the first pixel may well look like white space.
    header.complete = !file.at_end();
    if (header.complete)
        file.skip(1);
    return header;
}

} // namespace halcyra
