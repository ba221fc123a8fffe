#include "render/antialiasing.h"

#include "core/options.h"
#include "core/run_state.h"
#include "render/frame.h"
#include "render/pixels.h"
#include "render/trace.h"
#include "textures/noise.h"

namespace halcyra {
namespace {

constexpr int JITTER_TABLE_SIZE = 256;

constexpr double SUPERSAMPLED_RADIOSITY_ERROR_SCALE = 2;

/// One value in each 256th of [-0.5, 0.5), scrambled. Every antialiased picture depends on it.
constexpr std::array<float, JITTER_TABLE_SIZE> JITTER_TABLE = [] {
    constexpr int LEADING_VALUES = 8, SCRAMBLING_STRIDE = 157;
    constexpr float LARGEST = 0.4960939884185791F;
    std::array<float, JITTER_TABLE_SIZE> table{-0.5F,     0.00589F,   0.011749F,    -0.490234F,
                                               0.023468F, -0.470703F, -0.48046875F, 0.017609F};
    std::array<bool, JITTER_TABLE_SIZE> taken{};
    for (int i = 0; i < LEADING_VALUES; ++i)
        taken[to_integer((table[i] + 0.5) * JITTER_TABLE_SIZE)] = true;

    for (int filled = LEADING_VALUES, cell = 0; filled < JITTER_TABLE_SIZE;) {
        cell = (cell + SCRAMBLING_STRIDE) % JITTER_TABLE_SIZE;
        if (!taken[cell])
            table[filled++] = std::min((static_cast<float>(cell) + 0.5F) / JITTER_TABLE_SIZE - 0.5F, LARGEST);
    }
    return table;
}();

/// Counts the offsets of the whole run, so that no two frames are jittered alike.
unsigned jitter_counter = 10;

double next_jitter(int x, int y)
{
    const auto hash = [](unsigned index) { return Noise_Hash_Table[index % Noise_Hash_Table.size()]; };
    const unsigned column_hash = hash(static_cast<unsigned>(x) + jitter_counter++);
    return JITTER_TABLE[hash(column_hash ^ static_cast<unsigned>(y)) % JITTER_TABLE_SIZE];
}

/// A sample at `offset` from a pixel's own, jittered within one of `cells` parts of the pixel's side.
std::optional<Colour> trace_sub_sample(int x, int y, const UV_Vect& offset, int cells, const Trace_Context& context)
{
    UV_Vect jitter;
    if (options.Jitter)
        jitter = UV_Vect{next_jitter(x, y), next_jitter(x, y)} * (options.jitter_amount / cells);
    return trace_sample(x + offset.u + jitter.u, y + offset.v + jitter.v, x, context);
}

} // namespace

bool needs_antialiasing(const Colour& a, const Colour& b)
{
    return Colour_Distance(a, b) >= frame.antialias_threshold;
}

Colour supersample_pixel(const Colour& own_sample, int x, int y)
{
    const int depth = options.antialias_depth;

    // Many rays are averaged here, so each may make do with a rougher radiosity.
    Trace_Context context = camera_ray_context();
    context.radiosity_error_scale = SUPERSAMPLED_RADIOSITY_ERROR_SCALE;

    // The centres of depth × depth cells, in half cells. The middle one, if there is one, is the pixel's own.
    Colour sum = own_sample;
    int samples = 1;
    for (int i = 1 - depth; i < depth; i += 2)
        for (int j = 1 - depth; j < depth; j += 2)
            if (i != 0 || j != 0) {
                sum += trace_sub_sample(x, y, UV_Vect{0.5 * i, 0.5 * j} / depth, depth, context).value_or(Colour{});
                ++samples;
            }
    return sum / samples;
}

Adaptive_Sampler::Adaptive_Sampler()
    : steps(1 << options.antialias_depth), lattice_width(std::int64_t{steps} * run_state.picture.width + 1),
      edge_rows(2 * lattice_width), block((steps + 1) * (steps + 1))
{
}

Adaptive_Sampler::Result Adaptive_Sampler::sample_pixel(int x, int y, bool may_subdivide)
{
    count(Counter::Pixels);
    pixel_x = x;
    pixel_y = y;
    return subdivide_block(0, 0, steps, may_subdivide);
}

Adaptive_Sampler::Result Adaptive_Sampler::subdivide_block(int column, int row, int size, bool may_subdivide)
{
    std::array corners{corner(column, row), corner(column, row + size), corner(column + size, row),
                       corner(column + size, row + size)};
    const auto differ = [&](int a, int b) { return needs_antialiasing(corners[a], corners[b]); };
    const bool subdivide = may_subdivide && size > 1
        && (differ(0, 1) || differ(0, 2) || differ(0, 3) || differ(1, 2) || differ(1, 3) || differ(2, 3));
    if (subdivide) {
        const int half = size / 2;
        const auto quarter = [&](int right, int down) {
            return subdivide_block(column + right, row + down, half, true).colour;
        };
        corners = {quarter(0, 0), quarter(0, half), quarter(half, 0), quarter(half, half)};
    }
    return {0.25 * (corners[0] + corners[1] + corners[2] + corners[3]), subdivide};
}

/// The sample at a lattice point of the pixel in hand, which is traced unless its entry holds it already.
const Colour& Adaptive_Sampler::corner(int column, int row)
{
    const std::int64_t lattice_column = std::int64_t{steps} * pixel_x + column;
    const std::int64_t lattice_row = std::int64_t{steps} * pixel_y + row;
    Sample& sample = row == 0 || row == steps ? edge_rows[lattice_row / steps % 2 * lattice_width + lattice_column]
                                              : block[row * (steps + 1) + lattice_column % (steps + 1)];

    const std::int64_t position = lattice_row * lattice_width + lattice_column;
    if (sample.position != position) {
        const UV_Vect offset{1.0 * column / steps - 0.5, 1.0 * row / steps - 0.5};
        sample = {position,
                  trace_sub_sample(pixel_x, pixel_y, offset, steps + 1, camera_ray_context()).value_or(CLEAR_BLACK)};
    }
    return sample.colour;
}

} // namespace halcyra
