// The codes of the PC's keys. A key that types a character has that character's code.
#pragma once

namespace halcyra {

/// Any other key has this plus its scan code.
constexpr int EXTENDED_KEY = 256;

enum Key : int {
    CONTROL_B_KEY = 2,
    TAB_KEY = 9,
    ESCAPE_KEY = 27,
    UNNAMED_KEY = EXTENDED_KEY, ///< stands for all the keys that the program need not tell apart
    HOME_KEY = EXTENDED_KEY + 71,
    UP_KEY = EXTENDED_KEY + 72,
    PAGE_UP_KEY = EXTENDED_KEY + 73,
    LEFT_KEY = EXTENDED_KEY + 75,
    RIGHT_KEY = EXTENDED_KEY + 77,
    END_KEY = EXTENDED_KEY + 79,
    DOWN_KEY = EXTENDED_KEY + 80,
    PAGE_DOWN_KEY = EXTENDED_KEY + 81,
};

} // namespace halcyra
