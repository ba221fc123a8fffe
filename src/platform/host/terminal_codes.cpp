/*
 * Asks terminfo for the strings that move the cursor and set colours, and turns the bytes of a key
 * into a PC key code. setupterm has to succeed before any capability is looked up; after that
 * every cursor position and attribute is expanded once and stored. For keys, the caller gathers
 * bytes while is_partial_key holds, then passes them all to decode_key.
 */
#include "platform/host/terminal_codes.h"

#include "platform/host/keys.h"

#include <algorithm>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace halcyra {
namespace {

/// The PC's sixteen colours, as a terminal with 256 colours numbers them, and its first eight among the basic colours.
constexpr std::array FINE_COLOURS{16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
constexpr std::array BASIC_COLOURS{COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
constexpr int BRIGHT = 8;

struct Key_Sequence {
    std::string_view ending; ///< what follows "ESC [" or "ESC O"
    Key key;
};

constexpr Key_Sequence KEY_SEQUENCES[] = {
    {"A", UP_KEY},    {"B", DOWN_KEY}, {"C", RIGHT_KEY}, {"D", LEFT_KEY}, {"H", HOME_KEY},     {"1~", HOME_KEY},
    {"7~", HOME_KEY}, {"F", END_KEY},  {"4~", END_KEY},  {"8~", END_KEY}, {"5~", PAGE_UP_KEY}, {"6~", PAGE_DOWN_KEY},
};

/// The bytes of a capability, with its padding resolved; nothing where the terminal lacks it.
std::string spelt_out(const char* capability)
{
    // Static because tputs takes a plain function pointer, so the lambda can capture nothing;
    // hence also the clearing on each call.
    static std::string bytes;
    bytes.clear();
    if (capability)
        tputs(capability, 1, [](int byte) {
            bytes += static_cast<char>(byte);
            return byte;
        });
    return bytes;
}

std::string code(const char* name, auto... parameters)
{
    const char* const capability = tigetstr(name);
    if constexpr (sizeof...(parameters) > 0)
        return spelt_out(capability ? tiparm(capability, parameters...) : nullptr);
    else
        return spelt_out(capability);
}

/// Grey on black stands for the terminal's own colours.
std::string attribute_code(int attribute)
{
    // Attribute 30 is 1 × 16 + 14: with 256 colours, 227 on 19; otherwise bold yellow on blue.
    const int foreground = attribute % 16, background = attribute / 16;
    std::string plain = code("sgr0");
    if (attribute == Cell().attribute)
        return plain;
    if (tigetnum("colors") >= 256)
        return plain + code("setaf", FINE_COLOURS[foreground]) + code("setab", FINE_COLOURS[background]);
    // A bright background falls back to its dark counterpart, as bold affects the foreground
    // alone. The leading sgr0 drops bold left by an earlier attribute.
    return plain + (foreground >= BRIGHT ? code("bold") : "") + code("setaf", BASIC_COLOURS[foreground % BRIGHT])
        + code("setab", BASIC_COLOURS[background % BRIGHT]);
}

} // namespace

std::optional<Terminal_Codes> look_up_terminal_codes(int descriptor)
{
    int error = 0;
    // With a null error pointer, setupterm would end the process on failure instead of returning.
    if (setupterm(nullptr, descriptor, &error) != OK || !tigetstr("cup"))
        return std::nullopt;

    Terminal_Codes codes;
    for (int row = 0; row < Text_Screen::ROWS; ++row)
        for (int column = 0; column < Text_Screen::COLUMNS; ++column)
            codes.move_to[row][column] = code("cup", row, column);
    for (int attribute = 0; attribute < std::ssize(codes.set_attribute); ++attribute)
        codes.set_attribute[attribute] = attribute_code(attribute);
    codes.plain = code("sgr0");
    codes.clear_below = code("ed");
    codes.last_cell_scrolls = tigetflag("am") > 0 && tigetflag("xenl") <= 0;
    return codes;
}

bool is_partial_key(std::string_view bytes)
{
    // The bytes must not be empty, since front() needs one.
    if (bytes.front() != ESCAPE_KEY)
        return false;
    if (bytes.size() <= 2)
        return bytes.size() == 1 || bytes[1] == '[' || bytes[1] == 'O';
    // After "ESC [ 5" the '5' asks for more, and '~' then ends the sequence.
    return bytes.back() < '@'; // parameters lie below the letters that end a sequence
}

int decode_key(std::string_view bytes)
{
    // The cast keeps bytes from 128 up positive where char is signed.
    if (bytes.size() == 1)
        return static_cast<unsigned char>(bytes.front());
    for (const auto& [ending, key] : KEY_SEQUENCES)
        if (bytes.size() > 2 && bytes.substr(2) == ending)
            return key;
    return UNNAMED_KEY;
}

} // namespace halcyra
