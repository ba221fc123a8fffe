// Reaching the indexed registers of the video card.
#pragma once

#include "platform/pc/machine.h"

namespace halcyra {

inline std::uint8_t read_register(Card_Register place)
{
    pc().out8(place.port, place.index.value());
    return pc().in8(place.port + 1);
}

/// Index and value go out together, as one word.
inline void write_register(Card_Register place, int value)
{
    pc().out16(place.port, word_of(value, place.index.value()));
}

inline void write_register_bits(Card_Register place, int mask, int bits)
{
    write_register(place, (read_register(place) & ~mask) | bits);
}

} // namespace halcyra
