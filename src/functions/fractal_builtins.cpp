// The escape-time built-ins, and the ridged terrains with the gradient noise that is theirs alone.
#include "functions/builtins.h"

#include <cstdint>

namespace halcyra {
namespace {

constexpr double ESCAPE_RADIUS = 20;
constexpr int DEFAULT_ITERATIONS = 10;

/// Doubling the frequency this often leaves the range of a double.
constexpr int MAX_OCTAVES = 1024;

/// A smooth count of the steps z ← z² + c that take z beyond the escape radius; `limit` when it stays within.
double escape_time(UV_Vect z, const UV_Vect& c, double limit)
{
    const int steps = to_integer(limit) != 0 ? to_integer(limit) : DEFAULT_ITERATIONS;
    for (int step = 1; step < steps; ++step) {
        const double norm = sqr(z.u) + sqr(z.v);
        if (norm >= sqr(ESCAPE_RADIUS))
            return step + std::log(std::log(ESCAPE_RADIUS) / std::log(std::sqrt(norm))) / std::numbers::ln2;
        z = UV_Vect{sqr(z.u) - sqr(z.v), 2 * z.u * z.v} + c;
    }
    return limit;
}

double julia2d(double x, double y, double z, const Parameters& p)
{
    return z - p[3] * sqr(std::sin(escape_time({x, y}, {p[0], p[1]}, p[2])));
}

/// The constant moves from (p0, p2) at z = 0 to (p1, p3) at z = 1.
double julia3d(double x, double y, double z, const Parameters& p)
{
    const double limit = p[4] != 0 ? p[4] : DEFAULT_ITERATIONS;
    return escape_time({x, y}, {(1 - z) * p[0] + z * p[1], (1 - z) * p[2] + z * p[3]}, limit) / limit;
}

constexpr std::uint32_t LATTICE_SIZE = 256;

class Noise_Generator {
public:
    std::uint32_t next() { return state = state * 1812433253 + 12345; }

    /// Components from -1 to below 1, in steps of 1/256.
    Vector next_vector()
    {
        Vector drawn;
        for (const Axis axis : AXES)
            drawn[axis] = (next() % 512 - 256.0) / 256;
        return drawn;
    }

private:
    std::uint32_t state = 1;
};

struct Gradient_Noise_Tables {
    std::array<std::uint8_t, LATTICE_SIZE> permutation;
    std::array<Float_Vector, LATTICE_SIZE> gradients;

    Gradient_Noise_Tables()
    {
        Noise_Generator generator;
        for (std::uint32_t i = 0; i < LATTICE_SIZE; ++i) {
            permutation[i] = static_cast<std::uint8_t>(i);
            generator.next_vector(); // every other one goes unused
            gradients[i] = narrowed(normalised(generator.next_vector()));
        }
        for (std::uint32_t i = LATTICE_SIZE - 1; i > 0; --i)
            std::swap(permutation[i], permutation[generator.next() % LATTICE_SIZE]);
    }

    const Float_Vector& gradient_at(std::uint32_t i, std::uint32_t j, std::uint32_t k) const
    {
        const auto shuffled = [&](std::uint32_t index) { return permutation[index % LATTICE_SIZE]; };
        return gradients[(shuffled(shuffled(i) + j) + k) % LATTICE_SIZE];
    }
};

/// Where one coordinate lies in the lattice.
struct Lattice_Place {
    std::uint32_t cell;
    float offset;

    explicit Lattice_Place(double coordinate)
    {
        constexpr double SHIFT = 4096;
        const auto shifted = static_cast<float>(coordinate + SHIFT);
        cell = static_cast<std::uint32_t>(to_integer<std::int64_t>(shifted));
        offset = shifted - std::trunc(shifted);
    }

    /// Between the values on the cell's two sides, along an S-curve.
    float blend(float low, float high) const { return low + offset * offset * (3 - 2 * offset) * (high - low); }
};

float gradient_noise(const Vector& point)
{
    static const Gradient_Noise_Tables tables;
    const Lattice_Place x(point.x), y(point.y), z(point.z);
    const auto corner = [&](int i, int j, int k) {
        const Float_Vector& gradient = tables.gradient_at(x.cell + i, y.cell + j, z.cell + k);
        return (x.offset - i) * gradient.x + (y.offset - j) * gradient.y + (z.offset - k) * gradient.z;
    };
    const auto edge = [&](int j, int k) { return x.blend(corner(0, j, k), corner(1, j, k)); };
    const auto face = [&](int k) { return y.blend(edge(0, k), edge(1, k)); };
    return z.blend(face(0), face(1));
}

/// The weight frequency^-H of each octave after the first; p0 is H, p1 the lacunarity and p2 the number of octaves.
void derive_octave_weights(Function& function)
{
    const Parameters& p = function.params;
    function.MF_Exponents.clear();
    double frequency = 1;
    for (int octave = 1; octave < p[2] && octave < MAX_OCTAVES; ++octave) {
        frequency *= p[1];
        function.MF_Exponents.push_back(std::pow(frequency, -p[0]));
    }
}

/// Each octave counts only as far as the one before is high, which leaves the valleys smooth.
double ridged_multifractal(const Function& function, Vector point)
{
    const double lacunarity = function.params[1], offset = function.params[3], gain = function.params[4];
    const auto ridge = [&] { return sqr(offset - std::abs(gradient_noise(point))); };
    double signal = ridge();
    double height = signal;
    for (const double weight : function.MF_Exponents) {
        point *= lacunarity;
        signal = ridge() * std::clamp(signal * gain, 0.0, 1.0);
        height += weight * signal;
    }
    return height;
}

double ridgedmf(const Function& function, const Vector& point)
{
    return point.y - ridged_multifractal(function, {point.x, 0, point.z});
}

double crazy_ridgedmf(const Function& function, const Vector& point)
{
    return point.y - ridged_multifractal(function, point);
}

constexpr Builtin TABLE[] = {
    {"julia2d", formula<julia2d>},
    {"julia3d", formula<julia3d>},
    {"ridgedmf", {ridgedmf, nullptr, derive_octave_weights}},
    {"crazy_ridgedmf", {crazy_ridgedmf, nullptr, derive_octave_weights}},
};

} // namespace

constinit const std::span<const Builtin> FRACTAL_BUILTINS = TABLE;

} // namespace halcyra
