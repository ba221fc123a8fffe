/*
 * Renders depth of field by averaging, for each pixel, rays that start at different points of a
 * lens and cross in the focal plane. Init_Focal_Blur has to run first: it fills the shared lens
 * with start points, variance limits and axes, which the pixel code then only reads until
 * Free_Focal_Blur empties them. focal_blur_pixel takes its samples batch by batch and stops once
 * all four channels agree closely enough or the table of limits is used up. The sample index
 * chooses the start point in jitter_lens, so the order of the points matters.
 */
#include "render/focal_blur.h"

#include "core/chi_square.h"
#include "core/counters.h"
#include "core/numbers.h"
#include "render/primary_rays.h"
#include "render/trace.h"
#include "textures/random.h"

#include <span>

namespace halcyra {
namespace {

/// More rays than this cannot change a pixel, and the tables have an entry for each.
constexpr int MOST_BLUR_SAMPLES = 1 << 16;

constexpr int DEFAULT_BATCH_SIZE = 4;
constexpr int CELLS_ACROSS_PIXEL = 16;

/// Points on a lens of diameter 1, ordered so that each batch of them covers it evenly.
struct Aperture_Grid {
    std::span<const UV_Vect> points;
    std::span<const int> batches;
    double half_width; ///< of the square around each point in which its ray may start
};

// clang-format off
constexpr UV_Vect SQUARE[] = {{-0.25, 0.25}, {0.25, 0.25}, {-0.25, -0.25}, {0.25, -0.25}};

constexpr UV_Vect ONE_RING[] = {
    {-0.288675, 0}, {0, 0}, {0.288675, 0}, {-0.144338, 0.25}, {-0.144338, -0.25}, {0.144338, 0.25}, {0.144338, -0.25},
};

constexpr UV_Vect TWO_RINGS[] = {
    {-0.19245, 0.333333}, {-0.19245, -0.333333}, {0.19245, 0.333333}, {0.19245, -0.333333},
    {0.3849, 0}, {-0.3849, 0}, {0, 0},
    {0, 0.333333}, {0, -0.333333},
    {-0.288675, 0.166667}, {-0.288675, -0.166667}, {0.288675, 0.166667}, {0.288675, -0.166667},
    {-0.096225, 0.166667}, {-0.096225, -0.166667}, {0.096225, 0.166667}, {0.096225, -0.166667},
    {-0.19245, 0}, {0.19245, 0},
};

constexpr UV_Vect THREE_RINGS[] = {
    {0, 0},
    {-0.216506, 0.375}, {0.216506, -0.375}, {-0.216506, -0.375}, {0.216506, 0.375}, {-0.433013, 0}, {0.433013, 0},
    {-0.144338, 0.25}, {0.144338, -0.25}, {-0.144338, -0.25}, {0.144338, 0.25}, {-0.288675, 0}, {0.288675, 0},
    {-0.072169, 0.125}, {0.072169, -0.125}, {-0.072169, -0.125}, {0.072169, 0.125}, {-0.144338, 0}, {0.144338, 0},
    {-0.360844, 0.125}, {-0.360844, -0.125}, {0.360844, 0.125}, {0.360844, -0.125},
    {-0.288675, 0.25}, {-0.288675, -0.25}, {0.288675, 0.25}, {0.288675, -0.25},
    {-0.072169, 0.375}, {-0.072169, -0.375}, {0.072169, 0.375}, {0.072169, -0.375},
    {-0.216506, 0.125}, {-0.216506, -0.125}, {0.216506, 0.125}, {0.216506, -0.125},
    {0, 0.25}, {0, -0.25},
};
// clang-format on

constexpr int ONE_RING_BATCHES[] = {7};
constexpr int TWO_RING_BATCHES[] = {7, 6, 6};
// The batches add up to the 37 points of the grid and cut it where a symmetric group ends, so
// reordering the points means recutting these.
constexpr int THREE_RING_BATCHES[] = {7, 6, 6, 4, 4, 4, 4, 2};

// Sorted by rising number of points, 4, 7, 19 and 37, which aperture_grid_for relies on. Each half
// width is half the spacing of neighbours in a row, so their squares meet without overlapping
// sideways.
constexpr Aperture_Grid APERTURE_GRIDS[] = {
    {SQUARE, {}, 0.25},
    {ONE_RING, ONE_RING_BATCHES, 0.144338},
    {TWO_RINGS, TWO_RING_BATCHES, 0.096225},
    {THREE_RINGS, THREE_RING_BATCHES, 0.0721688},
};

using Sample_Grid = Tracked_Vector<UV_Vect, "sample grid">;

struct Lens {
    Sample_Grid sample_grid;
    Tracked_Vector<double, "sample threshold list">
        thresholds; ///< the variance that is good enough after 1, 2, ... rays
    std::span<const int> batches;
    double half_width = 0;
    double radius = 0;
    Vector x_axis, y_axis;
    double focal_scale = 0; ///< from the distance of the screen to that of the focal plane
};

Lens lens;

/// The largest grid that the samples fill, or else the smallest.
const Aperture_Grid& aperture_grid_for(int samples)
{
    // Below 4 samples no grid fits and the square stays chosen; its surplus points are never
    // indexed. For 30 samples the 19-point grid wins, and 11 points are left to add_random_points.
    const Aperture_Grid* chosen = APERTURE_GRIDS;
    for (const Aperture_Grid& grid : APERTURE_GRIDS)
        if (std::ssize(grid.points) <= samples)
            chosen = &grid;
    return *chosen;
}

/// Fills the grid up with the centres of random cells of the lens that hold no point yet.
void add_random_points(Sample_Grid& grid, int samples)
{
    // The side is odd and greater than the root of the sample count, so there are more cells than
    // samples and the search below can end. For 16 samples it is 5, giving 25 cells with centres
    // from -0.4 to 0.4.
    const int side = (to_integer(std::sqrt(samples)) + 1) | 1;
    const auto cell_of = [&](double coordinate) { return to_integer(side * (coordinate + 0.5)); };
    const auto centre_of = [&](int cell) { return (2.0 * cell + 1) / (2 * side) - 0.5; };

    Tracked_Vector<bool, "temporary sub-pixel grid"> taken(side * side);
    for (const UV_Vect& point : grid)
        taken[cell_of(point.v) * side + cell_of(point.u)] = true;

    while (std::ssize(grid) < samples) {
        const int column = random_next() % side;
        const int row = random_next() % side;
        if (!taken[row * side + column]) {
            taken[row * side + column] = true;
            grid.push_back({centre_of(column), centre_of(row)});
        }
    }
}

/// A random place in a random cell of the pixel, from its middle.
UV_Vect random_pixel_offset()
{
    const int column = random_next() % CELLS_ACROSS_PIXEL;
    const int row = random_next() % CELLS_ACROSS_PIXEL;
    // Both offsets are centred on 0: column 0 with a fraction of 0.5 gives 0.5 / 16 - 0.5 =
    // -0.46875.
    const double u = (column + random_fraction()) / CELLS_ACROSS_PIXEL - 0.5;
    const double v = (row + random_fraction()) / CELLS_ACROSS_PIXEL - 0.5;
    return {u, v};
}

/// How far the samples of a pixel agree, in red, green, blue and transmit.
class Sample_Spread {
public:
    void add(const Colour& colour)
    {
        const std::array<double, 4> values{colour.red, colour.green, colour.blue, colour.transmit};
        for (std::size_t i = 0; i < values.size(); ++i) {
            channels[i].sum += values[i];
            channels[i].squares += sqr(values[i]);
        }
    }

    bool variance_of_mean_below(double threshold, int samples) const
    {
        // The mean of the squares less the square of the mean is the variance of the samples;
        // dividing by their number once more gives that of their mean. The values 0 and 1 give
        // 0.25, then 0.125.
        return std::ranges::all_of(channels, [&](const Channel& channel) {
            return (channel.squares / samples - sqr(channel.sum / samples)) / samples < threshold;
        });
    }

private:
    struct Channel {
        double sum = 0, squares = 0;
    };
    std::array<Channel, 4> channels;
};

std::optional<Colour> trace_lens_sample(int x, int y, int sample_index, const Trace_Context& context)
{
    const UV_Vect offset = random_pixel_offset();
    const auto ray = create_ray(x + offset.u, y + offset.v, sample_index);
    if (!ray)
        return std::nullopt;
    // Clipping before the average keeps one very bright sample from outweighing all the others.
    return Clip_Colour(Trace_Primary_Ray(*ray, x, context));
}

} // namespace

void Init_Focal_Blur(const Camera& camera)
{
    const int samples = std::min(camera.Blur_Samples, MOST_BLUR_SAMPLES);

    // The length of this table is also the limit on rays per pixel, so it is sized even for a
    // single sample.
    lens.thresholds.assign(samples, 0);
    if (samples > 1) {
        // Needs at least two samples, for one would leave no degree of freedom. The limits rise
        // with the number of rays, so a pixel that stops early has to agree more closely.
        const double scale = camera.Variance / chdtri(samples - 1, camera.Confidence);
        for (int i = 0; i < samples; ++i)
            lens.thresholds[i] = scale * chdtri(i + 1, camera.Confidence);
    }

    const Aperture_Grid& grid = aperture_grid_for(samples);
    lens.sample_grid.assign(grid.points.begin(), grid.points.end());
    add_random_points(lens.sample_grid, samples);
    lens.batches = grid.batches;
    // Once random points are mixed in, the grid's own spacing no longer applies. Squares of side 1
    // / sqrt(samples) have a total area of 1, that of the square around the lens.
    lens.half_width = samples == std::ssize(grid.points) ? grid.half_width : 0.5 / std::sqrt(samples);

    lens.radius = camera.Aperture / 2;
    lens.x_axis = normalised(cross(camera.Up, camera.Direction));
    lens.y_axis = normalised(cross(camera.Direction, lens.x_axis));
    // With a Direction of length 2 and a focal distance of 10 this is 5.
    lens.focal_scale = camera.Focal_Distance / length(camera.Direction);
}

void Free_Focal_Blur()
{
    lens = {};
}

Colour focal_blur_pixel(int x, int y, const Trace_Context& context)
{
    const int most_samples = static_cast<int>(lens.thresholds.size());
    Colour sum;
    Sample_Spread spread;
    int samples = 0;
    for (std::size_t batch = 0; samples < most_samples; ++batch) {
        const int batch_size = batch < lens.batches.size() ? lens.batches[batch] : DEFAULT_BATCH_SIZE;
        // The last batch is cut short at the limit: 10 samples on the 7-point grid run as 7 and 3.
        for (const int end = std::min(samples + batch_size, most_samples); samples < end; ++samples) {
            const auto colour = trace_lens_sample(x, y, samples, context);
            sum += colour.value_or(Colour{});
            spread.add(colour.value_or(CLEAR_BLACK));
        }
        // Tested only between batches, since part of a batch would cover the lens unevenly. The
        // count has already moved on, hence the index one lower.
        if (spread.variance_of_mean_below(lens.thresholds[samples - 1], samples))
            break;
    }
    return sum / samples;
}

Line jitter_lens(const Line& through_screen, int sample_index)
{
    const UV_Vect& point = lens.sample_grid[sample_index];
    const double a = lens.radius * (point.u + (2 * random_fraction() - 1) * lens.half_width);
    const double b = lens.radius * (point.v + (2 * random_fraction() - 1) * lens.half_width);
    const Vector offset = a * lens.x_axis - b * lens.y_axis;
    // Taking the offset off the direction again makes every ray reach the same point at parameter
    // 1, whatever its start, so things there stay sharp. The direction must therefore not be
    // normalised before this.
    return {through_screen.Initial + offset, through_screen.Direction * lens.focal_scale - offset};
}

} // namespace halcyra
