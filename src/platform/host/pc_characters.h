/*
 * Translates the PC's character codes to Unicode through a table and encodes the result as UTF-8
 * in a small buffer, without allocating.
 */
#pragma once

#include <array>
#include <string_view>

namespace halcyra {

/// The PC's character set has a picture for every code, the control codes included.
constexpr std::u16string_view PC_CHARACTERS = u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
                                              u" !\"#$%&'()*+,-./0123456789:;<=>?"
                                              u"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
                                              u"`abcdefghijklmnopqrstuvwxyz{|}~⌂"
                                              u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
                                              u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
                                              u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
                                              u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ";
// One entry for each value of a byte keeps every lookup in range.
static_assert(PC_CHARACTERS.size() == 256);

/// The picture of a PC character, in UTF-8.
class Screen_Glyph {
public:
    constexpr explicit Screen_Glyph(char character)
    {
        // A plain char may be signed, and codes from 0x80 up would then give a wrong index.
        const int code = PC_CHARACTERS[static_cast<unsigned char>(character)];
        if (code < 0x80) {
            append(code);
            return;
        }
        // Two bytes suffice below 0x800: U+00E9 becomes C3 A9, while U+263A needs three, E2 98 BA.
        if (code < 0x800) {
            append(0xC0 | code >> 6);
        } else {
            append(0xE0 | code >> 12);
            append(0x80 | (code >> 6 & 0x3F));
        }
        append(0x80 | (code & 0x3F));
    }

    // The view points into this object and must not outlive it.
    constexpr std::string_view text() const { return {bytes.data(), length}; }

private:
    constexpr void append(int byte) { bytes[length++] = static_cast<char>(byte); }

    // Three bytes are enough, as the table's characters are single 16-bit units.
    std::array<char, 3> bytes{};
    std::size_t length = 0;
};

} // namespace halcyra
