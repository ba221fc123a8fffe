// The directions in which a radiosity sample looks. Changing them changes every picture that uses radiosity.
#include "core/numbers.h"
#include "render/radiosity.h"

#include <cstdint>

namespace halcyra {
namespace {

/// x and y from −1 to 1, and z from 0 to 1, in 255 steps. These are coarse enough to be alike on every machine.
using Packed_Direction = std::array<std::uint8_t, 3>;

constexpr std::array<Packed_Direction, 3> FIRST_DIRECTIONS{
    {{0xfa, 0x7f, 0x47}, {0x74, 0x6d, 0xfb}, {0x92, 0x2d, 0xbf}}};

/// Rays that graze the surface tell little, and are the likeliest to hit it again.
constexpr double LEAST_HEIGHT = 0.117;

/// With 2 the density would be exactly cos θ. A little more brings the mean height to 0.685.
constexpr double HEIGHT_EXPONENT = 2.11;

/// The digits of a number mirrored at the point: every run of numbers from 1 on covers (0, 1) evenly.
double radical_inverse(int number, int base)
{
    double inverse = 0;
    for (double place = 1.0 / base; number > 0; number /= base, place /= base)
        inverse += number % base * place;
    return inverse;
}

Packed_Direction spread_direction(int number)
{
    const double least = std::pow(LEAST_HEIGHT, HEIGHT_EXPONENT);
    const double z = std::pow(least + (1 - least) * radical_inverse(number, 3), 1 / HEIGHT_EXPONENT);
    const double radius = std::sqrt(1 - sqr(z));
    const double angle = TWO_PI * radical_inverse(number, 2);
    const auto byte = [](double share) { return to_integer<std::uint8_t>(share * 255 + 0.5); };
    return {byte((radius * std::cos(angle) + 1) / 2), byte((radius * std::sin(angle) + 1) / 2), byte(z)};
}

Vector Decode_Radiosity_Direction(const Packed_Direction& bytes)
{
    return normalised({bytes[X] / 255.0 * 2 - 1, bytes[Y] / 255.0 * 2 - 1, bytes[Z] / 255.0});
}

auto all_directions()
{
    constexpr int FIXED = FIRST_DIRECTIONS.size();
    std::array<Vector, RADIOSITY_DIRECTION_COUNT> directions;
    for (int i = 0; i < RADIOSITY_DIRECTION_COUNT; ++i)
        directions[i] = Decode_Radiosity_Direction(i < FIXED ? FIRST_DIRECTIONS[i] : spread_direction(i - FIXED + 1));
    return directions;
}

} // namespace

const Vector& Radiosity_Direction(int index)
{
    static const auto directions = all_directions();
    return directions[index];
}

} // namespace halcyra
