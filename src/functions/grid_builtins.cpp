// Built-ins that sample an `idata` grid, one cell to a unit. The grid repeats, and is mirrored in the coordinate
// planes.
#include "functions/builtins.h"
#include "functions/idata.h"

namespace halcyra {
namespace {

constexpr double NO_GRID = -1000000;

/// How many cells of a row take part in an interpolation.
constexpr std::size_t LINEAR = 2, CUBIC = 4;

float interpolate(const std::array<float, LINEAR>& samples, float t)
{
    return samples[0] + t * (samples[1] - samples[0]);
}

/// The Catmull-Rom curve between the two middle samples.
float interpolate(const std::array<float, CUBIC>& samples, float t)
{
    const auto [a, b, c, d] = samples;
    const float m0 = (c - a) / 2, m1 = (d - b) / 2, rise = c - b;
    return b + t * (m0 + t * (3 * rise - 2 * m0 - m1 + t * (m0 + m1 - 2 * rise)));
}

/// The cells around a coordinate on one axis.
template <std::size_t SPAN>
class Neighbours {
public:
    Neighbours(double coordinate, std::size_t size)
    {
        const double distance = std::isfinite(coordinate) ? std::abs(coordinate) : 0;
        const double whole = std::trunc(distance);
        fraction = static_cast<float>(distance - whole);
        const std::size_t first = to_integer<std::size_t>(std::fmod(whole, size)) + size - (SPAN / 2 - 1);
        for (std::size_t i = 0; i < SPAN; ++i)
            cells[i] = (first + i) % size;
    }

    template <class Value_Of_Cell>
    float blend(const Value_Of_Cell& value_of) const
    {
        std::array<float, SPAN> samples;
        std::ranges::transform(cells, samples.begin(), value_of);
        return interpolate(samples, fraction);
    }

private:
    std::array<std::size_t, SPAN> cells;
    float fraction;
};

bool has_grid(const Function& function)
{
    return function.library && !function.library->is_empty();
}

template <std::size_t SPAN>
double density(const Function& function, const Vector& point)
{
    if (!has_grid(function))
        return NO_GRID;
    const Library_Struct& grid = *function.library;
    const Neighbours<SPAN> x(point.x, grid.sizes[X]), y(point.y, grid.sizes[Y]), z(point.z, grid.sizes[Z]);
    return function.params[0] * x.blend([&](std::size_t i) {
        return y.blend([&](std::size_t j) { return z.blend([&](std::size_t k) { return grid.at(i, j, k); }); });
    });
}

/// The height above a landscape made of the grid's lowest layer.
template <std::size_t SPAN>
double landscape(const Function& function, const Vector& point)
{
    if (!has_grid(function))
        return NO_GRID;
    const Library_Struct& grid = *function.library;
    const Neighbours<SPAN> x(point.x, grid.sizes[X]), z(point.z, grid.sizes[Z]);
    const float height =
        x.blend([&](std::size_t i) { return z.blend([&](std::size_t k) { return grid.at(i, 0, k); }); });
    return point.y - function.params[0] * height;
}

double odd_sphere(const Function& function, const Vector& point)
{
    return density<CUBIC>(function, point) + length(point) * function.params[2] - function.params[1];
}

constexpr Builtin TABLE[] = {
    {"data_3D_3", density<CUBIC>},    {"data_2D_3", landscape<CUBIC>}, {"data_3D_1", density<LINEAR>},
    {"data_2D_1", landscape<LINEAR>}, {"odd_sphere", odd_sphere},
};

} // namespace

constinit const std::span<const Builtin> GRID_BUILTINS = TABLE;

} // namespace halcyra
