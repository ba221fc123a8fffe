#pragma once

#include <algorithm>
#include <cmath>

namespace halcyra {

/// Light, or the colour of a surface together with what it lets through.
struct Colour {
    float red = 0, green = 0, blue = 0;
    float filter = 0;   ///< the share of light that passes, tinted by the colour
    float transmit = 0; ///< the share of light that passes untinted

    constexpr bool operator==(const Colour&) const = default;
};

/// A colour from channels that were computed in double precision.
constexpr Colour make_colour(double red, double green, double blue, double filter = 0, double transmit = 0)
{
    return {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue), static_cast<float>(filter),
            static_cast<float>(transmit)};
}

/// The light of a colour alone, without filter and transmit.
constexpr Colour rgb_of(const Colour& c)
{
    return {c.red, c.green, c.blue};
}

// The operators work on all five channels.

constexpr Colour operator+(const Colour& a, const Colour& b)
{
    return {a.red + b.red, a.green + b.green, a.blue + b.blue, a.filter + b.filter, a.transmit + b.transmit};
}

constexpr Colour operator-(const Colour& a, const Colour& b)
{
    return {a.red - b.red, a.green - b.green, a.blue - b.blue, a.filter - b.filter, a.transmit - b.transmit};
}

constexpr Colour operator*(const Colour& a, const Colour& b)
{
    return {a.red * b.red, a.green * b.green, a.blue * b.blue, a.filter * b.filter, a.transmit * b.transmit};
}

constexpr Colour operator*(const Colour& c, double k)
{
    return make_colour(c.red * k, c.green * k, c.blue * k, c.filter * k, c.transmit * k);
}

constexpr Colour operator/(const Colour& c, double k)
{
    return make_colour(c.red / k, c.green / k, c.blue / k, c.filter / k, c.transmit / k);
}

// clang-format off
constexpr Colour operator*(double k, const Colour& c)    { return c * k; }
constexpr Colour& operator+=(Colour& a, const Colour& b) { return a = a + b; }
constexpr Colour& operator*=(Colour& a, const Colour& b) { return a = a * b; }
constexpr Colour& operator*=(Colour& c, double k)        { return c = c * k; }
constexpr Colour& operator/=(Colour& c, double k)        { return c = c / k; }
// clang-format on

/// The sum of the differences in red, green and blue.
inline double Colour_Distance(const Colour& a, const Colour& b)
{
    return std::abs(double{a.red} - b.red) + std::abs(double{a.green} - b.green) + std::abs(double{a.blue} - b.blue);
}

/// How bright the eye finds a colour.
constexpr double grey_value(const Colour& c)
{
    return 0.287 * c.red + 0.589 * c.green + 0.114 * c.blue;
}

/// Red, green and blue, each raised to a power.
inline Colour rgb_power(const Colour& c, double exponent)
{
    return make_colour(std::pow(c.red, exponent), std::pow(c.green, exponent), std::pow(c.blue, exponent), c.filter,
                       c.transmit);
}

/// Every channel brought into [0, 1]; NaN becomes 0. The first four go together.
inline Colour Clip_Colour(const Colour& c)
{
    using Lanes [[gnu::vector_size(4 * sizeof(float))]] = float;
    const Lanes channels{c.red, c.green, c.blue, c.filter}, zeros{}, ones = zeros + 1;
    const Lanes clipped = channels > zeros ? (ones < channels ? ones : channels) : zeros;
    const auto clip = [](float channel) { return channel > 0 ? std::min(channel, 1.0f) : 0.0f; };
    return {clipped[0], clipped[1], clipped[2], clipped[3], clip(c.transmit)};
}

} // namespace halcyra
