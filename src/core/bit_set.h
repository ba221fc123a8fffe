/*
 * Keeps a set of flags in one integer of the enumeration's underlying type, where an enumerator's
 * value is itself the mask that the methods apply to the word.
 */
#pragma once

#include <initializer_list>
#include <type_traits>

namespace halcyra {

/// A word of flags, typed by the enumeration that names its bits.
template <class Bit>
class Bit_Set {
public:
    constexpr Bit_Set() = default;
    constexpr Bit_Set(std::initializer_list<Bit> bits)
    {
        for (const Bit bit : bits)
            set(bit);
    }

    // For an enumerator that combines several bits, one shared bit is enough for true.
    constexpr bool has(Bit bit) const { return (word & static_cast<Word>(bit)) != 0; }
    constexpr void set(Bit bit, bool on = true)
    {
        word = on ? word | static_cast<Word>(bit) : word & ~static_cast<Word>(bit);
    }
    constexpr void clear(Bit bit) { set(bit, false); }
    constexpr void toggle(Bit bit) { word ^= static_cast<Word>(bit); }

    constexpr bool operator==(const Bit_Set&) const = default;

private:
    using Word = std::underlying_type_t<Bit>;
    Word word = 0;
};

} // namespace halcyra
