// For tables that remember recent results, each in the one slot that its key hashes to.
#pragma once

#include <cstdint>

namespace halcyra {

/// Of 2^64: its multiples spread evenly.
constexpr std::uint64_t GOLDEN_FRACTION = 0x9E3779B97F4A7C15;

/// One of 2^bits slots.
constexpr std::uint64_t hashed_slot(std::uint64_t key, int bits)
{
    return key * GOLDEN_FRACTION >> (64 - bits);
}

} // namespace halcyra
