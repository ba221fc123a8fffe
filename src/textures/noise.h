// Smooth lattice noise, its sum over octaves, and the other tables on which patterns rest.
#pragma once

#include "core/vector.h"

#include <array>
#include <cstdint>
#include <span>

namespace halcyra {

/// Builds the tables, once for a run. Leaves Random_Seed at a fixed value.
void Initialize_Noise();
void Free_Noise_Tables();

/// A permutation of 0..4095.
inline std::array<std::uint16_t, 4096> Noise_Hash_Table;

/// In [0, 1].
double Noise(const Vector& point);

/// Each component roughly in [-1, 1].
Vector Vector_Noise(const Vector& point);

struct Turbulence_Warp {
    Vector Turbulence = {}; ///< the strength along each axis, which the caller applies
    int Octaves = 6;
    float Lambda = 2;  ///< how much finer each octave is than the one before
    float Omega = 0.5; ///< how much weaker
};

double Turbulence(const Vector& point, const Turbulence_Warp& turbulence);
Vector Vector_Turbulence(const Vector& point, const Turbulence_Warp& turbulence);

/// Three numbers in [0, 1] that belong to a cell of the unit lattice, given by its whole coordinates.
Vector cell_jitter(const Vector& cell);

/// sin(2π cycles) in steps of a thousandth of a cycle; 0 for a value that is not finite.
double sine_lookup(double cycles);

/// Rises from 0 to 1 and falls again in each unit.
double triangle_wave(double value);

struct Wave_Source {
    Vector centre; ///< on the unit sphere
    double frequency;
};

/// The scene's `number_of_waves` sources of the waves and ripples patterns.
std::span<const Wave_Source> wave_sources();

} // namespace halcyra
