// The program's one pseudo-random generator.
#pragma once

#include <cstdint>

namespace halcyra {

/// Every user of random_next advances it, and nothing resets it between frames.
inline std::uint32_t Random_Seed = 1;

/// Brings a draw into [0, 1].
constexpr double RANDOM_SCALE = 3.0518509476e-05;

constexpr std::uint32_t next_random_seed(std::uint32_t seed)
{
    return seed * 1812433253u + 12345u;
}

/// A number in 0..32767. A caller that wants a repeatable sequence, and to disturb nobody, brings its own seed.
inline int random_next(std::uint32_t& seed = Random_Seed)
{
    seed = next_random_seed(seed);
    return static_cast<int>(seed >> 16 & 0x7fff);
}

/// A number in [0, 1].
inline double random_fraction(std::uint32_t& seed = Random_Seed)
{
    return random_next(seed) * RANDOM_SCALE;
}

} // namespace halcyra
