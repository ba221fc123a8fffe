/*
 * A pattern's value at a point is found by warping the point, asking the raw formula, and then
 * applying frequency, phase and wave shape. Transforms are stored as warps of the point, in the
 * same list that holds turbulence.
 */
#include "textures/pattern.h"

#include "core/numbers.h"
#include "textures/blend_map.h"
#include "textures/pattern_data.h"
#include "textures/pattern_formulas.h"

namespace halcyra {
namespace {

/// A little more than 1, so that a value of exactly 1 does not wrap to 0.
constexpr double WAVE_PERIOD = 1.00001;

double shaped(double value, const TPattern& pattern)
{
    switch (pattern.Wave) {
        using enum Wave_Type;
    case Ramp: break;
    // Moves the sine from [-1, 1] to [0, 1], so 0 gives 0.5 and 0.25 gives 1.
    case Sine: return (sine_lookup(value) + 1) * 0.5;
    case Triangle: return triangle_wave(value);
    case Scallop: return std::abs(sine_lookup(value * 0.5));
    case Cubic: return smooth_step(value);
    case Poly: return std::pow(value, double{pattern.Exponent});
    }
    return value;
}

} // namespace

TPattern::TPattern() = default;
TPattern::TPattern(const TPattern&) = default;
TPattern::TPattern(TPattern&&) noexcept = default;
TPattern& TPattern::operator=(const TPattern&) = default;
TPattern& TPattern::operator=(TPattern&&) noexcept = default;
TPattern::~TPattern() = default;

double Evaluate_TPat(const TPattern& pattern, const Vector& point, const Pattern_Hit* hit)
{
    double value = raw_pattern_value(pattern, Warp_Point(point, pattern), hit);
    // A frequency of 0 switches off the phase as well.
    if (pattern.Frequency != 0) {
        value = value * pattern.Frequency + pattern.Phase;
        if (std::abs(value) >= WAVE_PERIOD)
            value = std::fmod(value, WAVE_PERIOD);
    }
    // The remainder keeps its sign, so -0.25 has still to become 0.75 before shaping.
    if (value < 0)
        value -= std::floor(value);
    return std::isfinite(value) ? shaped(value, pattern) : 0;
}

void Transform_TPat(TPattern& pattern, const Transform& transform)
{
    // Only a transform that is the latest warp can absorb another; merging past a different warp
    // would change their order.
    if (auto* const newest = pattern.Warps.empty() ? nullptr : std::get_if<Transform_Warp>(&pattern.Warps.back()))
        newest->Inverse = matrix_product(transform.inverse, newest->Inverse);
    else
        pattern.Warps.push_back(Transform_Warp{transform.inverse});
}

Turbulence_Warp& Get_Pattern_Turbulence(TPattern& pattern)
{
    // Classic turbulence is kept at the front. The reference returned points into Warps, so adding
    // a warp later may invalidate it.
    if (pattern.Warps.empty() || !std::holds_alternative<Classic_Turbulence>(pattern.Warps.front()))
        pattern.Warps.insert(pattern.Warps.begin(), Classic_Turbulence{});
    return std::get<Classic_Turbulence>(pattern.Warps.front());
}

} // namespace halcyra
