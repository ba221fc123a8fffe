/*
 * Checks the noise tables and the functions that read them against fixed numbers, direct table
 * look-ups and an exhaustive search. The tables, Random_Seed and the wave count in frame.settings
 * are shared state, so the fixture fills the tables before each test and puts the default wave
 * count back afterwards. Otherwise the test that asks for 25 waves would change what later tests
 * see.
 */
#include "textures/noise.h"

#include "render/frame.h"
#include "support/matchers.h"
#include "textures/cells.h"
#include "textures/noise_coefficients.h"
#include "textures/random.h"

#include <algorithm>
#include <vector>

namespace halcyra {
namespace {

using testing::ElementsAre;

struct Noise_Tables : testing::Test {
    Noise_Tables() { Initialize_Noise(); }
    ~Noise_Tables() override
    {
        frame.settings.number_of_waves = DEFAULT_NUMBER_OF_WAVES;
        Initialize_Noise(); // without the waves that a test has added
    }
};

TEST_F(Noise_Tables, AreTheSameOnEveryMachine)
{
    std::uint32_t seed = 1;
    EXPECT_THAT((std::array{random_next(seed), random_next(seed), random_next(seed)}),
                ElementsAre(27655, 31923, 10872));
    EXPECT_THAT(std::span(Noise_Hash_Table).first(4), ElementsAre(2291, 2574, 3654, 1557));
    EXPECT_NEAR(wave_sources()[0].frequency, 0.1233762627, 1e-10);
    EXPECT_EQ(Random_Seed, 3834762542u);
}

TEST_F(Noise_Tables, MoreWavesKeepTheFirstTenAndTheSeed)
{
    const double tenth = wave_sources()[9].frequency;
    // This copy is taken before the list grows. The eleventh wave must be the first draw from such
    // a copy, because Random_Seed itself may not move.
    std::uint32_t seed = Random_Seed;
    frame.settings.number_of_waves = 25;
    // Changing the setting is enough here: wave_sources() extends its list without another
    // Initialize_Noise().
    ASSERT_EQ(wave_sources().size(), 25u);
    EXPECT_EQ(Random_Seed, seed);
    EXPECT_EQ(wave_sources()[9].frequency, tenth);
    EXPECT_EQ(wave_sources()[10].frequency, random_fraction(seed) + 0.01);
}

TEST_F(Noise_Tables, ALatticePointHasTheValueAndGradientOfItsCoefficients)
{
    const auto& hash = Noise_Hash_Table;
    // Lattice coordinates are shifted by 10000 and wrapped to 4096 entries: x = 3 gives 10003 &
    // 4095 = 1811, and y = -2 gives 1806.
    const int k = hash[hash[hash[10003 & 4095] ^ (9998 & 4095)] ^ (10007 & 4095)] & 255;
    const Vector point{3, -2, 7};
    const auto& table = Noise_Coefficient_Table;
    EXPECT_DOUBLE_EQ(Noise(point), 0.5 + 0.5 * table[k]);
    EXPECT_THAT(Vector_Noise(point), is_near(0.5 * Vector{table[k], table[k + 4], table[k + 8]}));
    for (const Axis axis : AXES) {
        Vector step;
        step[axis] = 1e-5;
        EXPECT_NEAR((Noise(point + step) - Noise(point - step)) / 2e-5, table[k + 1 + axis], 1e-3);
    }
}

TEST_F(Noise_Tables, NoiseIsSmoothAcrossCellsAlsoFarBelowZero)
{
    // With 10000 added, the second path changes sign on its way from -10003 to about -9997 and the
    // third stays negative. Rounding towards zero there would show up as a jump.
    for (const double start : {-3.0, -10003.0, -123456.0})
        for (double t = 0; t < 6; t += 0.01) {
            const Vector point = uniform_vector(start) + t * Vector{1, 0.7, 0.9};
            ASSERT_LT(length(Vector_Noise(point) - Vector_Noise(point + 0.01 * Vector{1, 0.7, 0.9})), 0.1) << point;
        }
}

TEST_F(Noise_Tables, TurbulenceSumsOctaves)
{
    const Vector p{0.3, 1.2, -4.1};
    EXPECT_EQ(Turbulence(p, {.Octaves = 1}), Noise(p));
    EXPECT_NEAR(Turbulence(p, {.Octaves = 3, .Lambda = 3, .Omega = 0.25}),
                Noise(p) + Noise(3 * p) / 4 + Noise(9 * p) / 16, 1e-12);
}

TEST_F(Noise_Tables, TheSineIsSteppedAndDefinedEverywhere)
{
    EXPECT_EQ(sine_lookup(0.25), 1);
    EXPECT_EQ(sine_lookup(-0.25), -1);
    for (const double cycles : {1.0, 0.0009, 1e300, double{INFINITY}, double{NAN}})
        EXPECT_EQ(sine_lookup(cycles), 0) << cycles;
}

TEST_F(Noise_Tables, NearestCellPointsAgreeWithAFullSearchWhateverWasAskedBefore)
{
    for (int sample = 0; sample < 300; ++sample) {
        // Odd samples lie 64 further along x, so consecutive calls ask about distant cells.
        const Vector point = Vector{0.37, -0.61, 0.83} * sample + Vector{sample % 2 * 64.0, 0.01, 0.01};
        std::vector<double> powers;
        for (int i = 0; i < 125; ++i) {
            // The digits of i in base 5 are the cell offsets: 0 is (-2, -2, -2) and 124 is (2, 2,
            // 2).
            const Vector cell{std::floor(point.x) + i % 5 - 2, std::floor(point.y) + i / 5 % 5 - 2,
                              std::floor(point.z) + i / 25 - 2};
            powers.push_back(length_squared(cell + cell_jitter(cell) - point));
        }
        std::ranges::sort(powers);
        const auto found = nearest_cell_points(point, 2);
        ASSERT_THAT(found.powers, ElementsAre(powers[0], powers[1], powers[2])) << point;
        ASSERT_EQ(length_squared(found.nearest - point), powers[0]);
    }
}

} // namespace
} // namespace halcyra
