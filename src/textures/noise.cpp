/*
 * A point is placed in a lattice of unit cells, its cell's corners are hashed to coefficients, and
 * the corners' linear functions are blended into smooth noise. Turbulence sums that noise over
 * octaves, while cell jitters, a sine table and wave sources serve other patterns. Everything
 * rests on one shuffled hash table, so Initialize_Noise must come before any other call here. The
 * wave list alone can grow afterwards, when a scene asks for more sources.
 */
#include "textures/noise.h"

#include "core/counters.h"
#include "core/numbers.h"
#include "core/owners.h"
#include "core/scene_settings.h"
#include "textures/noise_coefficients.h"
#include "textures/random.h"

#include <numeric>

namespace halcyra {
namespace {

// Works as a remainder because the table size, 4096, is a power of two.
constexpr unsigned HASH_MASK = Noise_Hash_Table.size() - 1;
constexpr int SINE_STEPS = 1000;
constexpr double LATTICE_OFFSET = 10000;
constexpr double LEAST_WAVE_FREQUENCY = 0.01;

/// From here on a double has no fraction and few of the bits that the hash reads.
constexpr double LATTICE_LIMIT = 0x1p62;

using Wave_Table = Tracked_Vector<Wave_Source, "wave sources table: use lower Number_Of_Waves">;

struct {
    std::array<double, SINE_STEPS> sines;
    std::array<Vector, Noise_Hash_Table.size()> jitters; ///< by the hash of a cell
    Wave_Table waves;
    std::uint32_t wave_seed = 0; ///< where the frequencies of further waves come from
} tables;

/// A coordinate as the lattice plane below it, reduced for the hash, and the distance from there.
struct Lattice_Place {
    unsigned plane = 0;
    double fraction = 0;
};

inline Lattice_Place lattice_place(double coordinate)
{
    // Written as a negated comparison so that NaN fails it too and lands on plane 0.
    if (!(std::abs(coordinate) < LATTICE_LIMIT))
        return {};
    std::int64_t whole = to_integer<std::int64_t>(coordinate);
    // Conversion drops the fraction towards zero, which is one plane too high for negative values:
    // -2.5 gives -2, is corrected to -3 and leaves a fraction of 0.5.
    whole -= coordinate < static_cast<double>(whole);
    return {static_cast<unsigned>(whole) & HASH_MASK, coordinate - static_cast<double>(whole)};
}

inline unsigned hash(unsigned so_far, unsigned plane)
{
    // Callers pass plane + 1, which may be 4096; the mask brings it back to 0, so the lattice
    // repeats without a seam.
    return Noise_Hash_Table[so_far ^ (plane & HASH_MASK)];
}

/// The linear function that four coefficients give a lattice point, at an offset from it.
inline double corner_value(const double* coefficients, double dx, double dy, double dz)
{
    return coefficients[0] * 0.5 + coefficients[1] * dx + coefficients[2] * dy + coefficients[3] * dz;
}

inline Vector corner_vector(const double* coefficients, double dx, double dy, double dz)
{
    // Reads twelve coefficients in a row, four for each component.
    return {corner_value(coefficients, dx, dy, dz), corner_value(coefficients + 4, dx, dy, dz),
            corner_value(coefficients + 8, dx, dy, dz)};
}

/// Blends what the eight lattice points around `point` make of it.
template <auto corner>
[[gnu::flatten]] auto blend_corners(const Vector& point)
{
    const Lattice_Place x = lattice_place(point.x + LATTICE_OFFSET);
    const Lattice_Place y = lattice_place(point.y + LATTICE_OFFSET);
    const Lattice_Place z = lattice_place(point.z + LATTICE_OFFSET);

    // The weight is smoothed, not the values, so neighbouring cells join without a crease.
    const auto mix = [](const auto& low, const auto& high, double fraction) {
        return low + (high - low) * smooth_step(fraction);
    };
    const auto along_z = [&](unsigned xy_hash, double dx, double dy) {
        // The start is one of 0 to 255 and a vector corner reads up to eleven entries further, so
        // the coefficient table needs at least 267.
        const double* const low = &Noise_Coefficient_Table[hash(xy_hash, z.plane) & 0xff];
        const double* const high = &Noise_Coefficient_Table[hash(xy_hash, z.plane + 1) & 0xff];
        // Offsets are signed distances from each corner: a fraction of 0.25 is 0.25 from the lower
        // plane and -0.75 from the upper.
        return mix(corner(low, dx, dy, z.fraction), corner(high, dx, dy, z.fraction - 1), z.fraction);
    };
    const auto along_y = [&](unsigned x_hash, double dx) {
        return mix(along_z(hash(x_hash, y.plane), dx, y.fraction),
                   along_z(hash(x_hash, y.plane + 1), dx, y.fraction - 1), y.fraction);
    };
    return mix(along_y(hash(0, x.plane), x.fraction), along_y(hash(0, x.plane + 1), x.fraction - 1), x.fraction);
}

template <auto noise>
auto sum_octaves(const Vector& point, const Turbulence_Warp& turbulence)
{
    // The first octave counts even when Octaves is 0. With the default six octaves and Omega 0.5
    // the weights add up to 1.96875, so the sum of Noise can exceed 1.
    auto sum = noise(point);
    double scale = 1, weight = 1;
    for (int octave = 1; octave < turbulence.Octaves; ++octave) {
        scale *= turbulence.Lambda;
        weight *= turbulence.Omega;
        sum += weight * noise(scale * point);
    }
    return sum;
}

void shuffle_hash_table()
{
    // A fixed seed gives the same table, and so the same noise, in every run.
    Random_Seed = 0;
    std::iota(Noise_Hash_Table.begin(), Noise_Hash_Table.end(), 0);
    // Entries are only swapped, so the table remains a permutation.
    for (std::size_t i = Noise_Hash_Table.size(); i-- > 0;)
        std::swap(Noise_Hash_Table[i], Noise_Hash_Table[random_next() & HASH_MASK]);
}

void extend_waves(std::size_t number)
{
    // Growth may move the list, which ends the life of spans that wave_sources gave out before.
    tables.waves.reserve(number);
    while (tables.waves.size() < number) {
        // The centre depends only on the source's position in the list, and needs the hash table
        // to be shuffled already.
        const Vector centre = normalised(Vector_Noise({static_cast<double>(tables.waves.size()), 0, 0}));
        tables.waves.push_back({centre, random_fraction(tables.wave_seed) + LEAST_WAVE_FREQUENCY});
    }
}

} // namespace

void Initialize_Noise()
{
    shuffle_hash_table();
    for (int step = 0; step < SINE_STEPS; ++step)
        tables.sines[step] = std::sin(TWO_PI * step / SINE_STEPS);
    for (std::uint32_t id = 0; id < tables.jitters.size(); ++id) {
        // Each cell hash is its own seed, so a jitter does not depend on the order in which the
        // table is filled.
        std::uint32_t seed = id;
        for (const Axis axis : AXES)
            tables.jitters[id][axis] = random_fraction(seed);
    }

    tables.waves = Wave_Table();
    // Waves carry on from the seed that the shuffle left. Later growth advances wave_seed alone
    // and leaves Random_Seed untouched.
    tables.wave_seed = Random_Seed;
    extend_waves(DEFAULT_NUMBER_OF_WAVES);
    Random_Seed = tables.wave_seed;
}

void Free_Noise_Tables()
{
    tables.waves = Wave_Table();
}

double Noise(const Vector& point)
{
    count(Counter::Noise_Calls);
    // The blended value lies around 0; half is added to centre it in the range, and the rare
    // excess is cut off.
    return std::clamp(blend_corners<corner_value>(point) + 0.5, 0.0, 1.0);
}

Vector Vector_Noise(const Vector& point)
{
    count(Counter::DNoise_Calls);
    return blend_corners<corner_vector>(point);
}

double Turbulence(const Vector& point, const Turbulence_Warp& turbulence)
{
    return sum_octaves<Noise>(point, turbulence);
}

Vector Vector_Turbulence(const Vector& point, const Turbulence_Warp& turbulence)
{
    return sum_octaves<Vector_Noise>(point, turbulence);
}

Vector cell_jitter(const Vector& cell)
{
    unsigned id = 0;
    // The axes are hashed in turn, so swapping two coordinates normally gives another jitter.
    // Cells 4096 apart along an axis share theirs.
    for (const Axis axis : AXES)
        id = hash(id, lattice_place(cell[axis]).plane);
    return tables.jitters[id];
}

double sine_lookup(double cycles)
{
    // The fraction is below 1, so the index stays within 0 to 999. For -0.25 entry 250 gives 1,
    // and the sign is put back to make -1.
    const double sine = tables.sines[to_integer(lattice_place(std::abs(cycles)).fraction * SINE_STEPS)];
    return cycles < 0 ? -sine : sine;
}

double triangle_wave(double value)
{
    // Rounding down keeps negative values in step: -0.25 has the fraction 0.75 and gives 0.5, just
    // as 0.25 does.
    const double fraction = value - std::floor(value);
    return fraction < 0.5 ? 2 * fraction : 2 * (1 - fraction);
}

std::span<const Wave_Source> wave_sources()
{
    const auto number = static_cast<std::size_t>(scene_settings.number_of_waves);
    extend_waves(number);
    // The list may hold more sources than the scene wants, since the default number is built at
    // the start.
    return std::span(tables.waves).first(number);
}

} // namespace halcyra
