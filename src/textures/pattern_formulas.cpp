/*
 * Computes a point's raw value for each pattern type, before frequency, phase and wave shape it.
 * raw_pattern_value selects the formula by the pattern's type and hands it the point and, for
 * types that have them, the parameters in the pattern's Data, whose alternative must match the
 * type. Marble, wood, agate and the spirals also read the classic turbulence, which is looked for
 * only at the front of the warp list. Quilted, dents, waves and ripples are built on functions
 * that the header offers to the normals too.
 */
#include "textures/pattern_formulas.h"

#include "core/messages.h"
#include "textures/angles.h"
#include "textures/cells.h"
#include "textures/image_map.h"
#include "textures/pattern_data.h"

namespace halcyra {
namespace {

/// Moves the borders of checker and brick off the whole coordinates, where flat faces tend to lie.
constexpr double BORDER_SHIFT = 0.001;

double fraction_of(double value)
{
    // Rounding down rather than towards 0 keeps the pattern going evenly through the origin: -0.25
    // gives 0.75, not -0.25. A tiny negative value can round to exactly 1.
    return value - std::floor(value);
}

/// Falls from 1 to 0 over the first unit.
double fade(double distance)
{
    return 1 - std::min(distance, 1.0);
}

const Turbulence_Warp* classic_turbulence(const TPattern& pattern)
{
    // Only the first warp counts, so a classic turbulence further down the list is not found. The
    // test for emptiness must come first, since front() of an empty list is undefined.
    return pattern.Warps.empty() ? nullptr : std::get_if<Classic_Turbulence>(&pattern.Warps.front());
}

/// The classic turbulence as a shift of the pattern's value.
double turbulent_shift(const TPattern& pattern, const Vector& point)
{
    const Turbulence_Warp* const turbulence = classic_turbulence(pattern);
    // Only the x component of the turbulence's amount scales the shift; y and z play no part here.
    return turbulence ? Turbulence(point, *turbulence) * turbulence->Turbulence.x : 0;
}

double mean_wave_height(const TPattern& pattern, const Vector& point)
{
    const auto sources = wave_sources();
    double sum = 0;
    for (const Wave_Source& source : sources)
        sum += sample_wave(pattern, source, point).height;
    return sum / static_cast<double>(sources.size());
}

double quilted(const TPattern& pattern, const Vector& point)
{
    // The mean of the three absolute offsets is 0 in the middle of a unit cell. With both controls
    // at 1 it rises to about 0.576 at a corner.
    const Vector offset = component_abs(quilt_offset(pattern, point));
    return (offset.x + offset.y + offset.z) / 3;
}

double checker(const Vector& point)
{
    // Crossing a cell border on one axis changes the sum of the floors by one and so swaps the two
    // values. A face at y = 0 that rounding puts at -1e-9 still floors to 0 thanks to the shift,
    // and does not speckle.
    return is_odd(std::floor(point.x + BORDER_SHIFT) + std::floor(point.y + BORDER_SHIFT)
                  + std::floor(point.z + BORDER_SHIFT));
}

/// 0 in the mortar, 1 in a brick. Every other course is shifted by half a brick, along x and z by turns.
double brick(const Brick_Data& wall, const Vector& point)
{
    // Places are counted in bricks. By default y = -0.499 to -0.001 gives fractions from 0 to
    // 0.498 / 3 and is mortar, and y up to 2.501 is brick, so a face at y = 0 shows brick.
    const Vector place = (point + uniform_vector(wall.mortar + BORDER_SHIFT)) / wall.size;
    const Vector joint = uniform_vector(wall.mortar) / wall.size;
    const bool upper_course = fraction_of(place.y * 0.5) > 0.5;
    return !(fraction_of(place.y) <= joint.y || fraction_of(place.x + (upper_course ? 0.5 : 0)) <= joint.x
             || fraction_of(place.z + (upper_course ? 0 : 0.5)) <= joint.z);
}

/// The tiling repeats over 6 x 6 rectangles of half a side by half a height. In columns 1 and 4 the hexagons' slanted
/// sides cut each rectangle along a diagonal.
double hexagon(const Vector& point)
{
    constexpr double HALF_HEIGHT = 0.866025404, PERIOD_Z = 5.196152424, LEAST_ACROSS = 0.0001;
    constexpr int OUTER[] = {0, 1, 1, 2, 2, 0}, INNER[] = {2, 2, 0, 0, 1, 1};
    constexpr int BELOW_DIAGONAL[] = {0, 2, 1}, ABOVE_DIAGONAL[] = {2, 1, 0};

    // Rounding down brings negative values into the period as well: -1 becomes 5.
    const auto within_period = [](double value) { return value - std::floor(value / 6) * 6; };
    const double x = within_period(2 * std::abs(point.x));
    const double z = within_period((point.z < 0 ? point.z + PERIOD_Z : point.z) / HALF_HEIGHT);
    // The remainder keeps both indices inside the six-entry tables even if rounding has made a
    // value exactly 6.
    const unsigned column = to_integer<unsigned>(x) % 6, row = to_integer<unsigned>(z) % 6;
    if (column == 0 || column == 5)
        return OUTER[row];
    if (column == 2 || column == 3)
        return INNER[row];

    // The diagonal's direction alternates from one rectangle to the next, so `across` is measured
    // from the side that lets one comparison serve both. Point (0.7, 0, 1) gives x = 1.4 and z =
    // 1.155, hence column 1, row 1 and across 0.4; 0.155 / 0.4 is below 1, which gives entry 2,
    // the same as in column 2 beside it. LEAST_ACROSS avoids a division by 0.
    const double across = (column + row) % 2 == 1 ? 1 - (x - column) : x - column;
    const bool below = (z - row) / (across == 0 ? LEAST_ACROSS : across) < 1;
    return (below ? BELOW_DIAGONAL : ABOVE_DIAGONAL)[row % 3];
}

double wood(const TPattern& pattern, const Vector& point)
{
    double x = point.x, y = point.y;
    // Warp_Point leaves the classic turbulence out for wood, so it is applied here, as a sine of
    // the displaced point that distorts the rings around the z axis.
    if (const Turbulence_Warp* const turbulence = classic_turbulence(pattern)) {
        const Vector cycles = (point + Vector_Turbulence(point, *turbulence)) * turbulence->Turbulence;
        x += sine_lookup(cycles.x);
        y += sine_lookup(cycles.y);
    }
    return std::sqrt(sqr(x) + sqr(y));
}

double agate(const TPattern& pattern, const Vector& point)
{
    // Unlike wood, agate is also moved by this turbulence in Warp_Point; here it acts a second
    // time, on the phase of the bands along z.
    const Turbulence_Warp* const turbulence = classic_turbulence(pattern);
    const double swirl =
        turbulence ? data_of<Agate_Data>(pattern).turbulence_scale * Turbulence(point, *turbulence) : 0;
    // The sine is brought to [0, 1] before the power, because a negative base with a fractional
    // exponent gives NaN.
    return std::pow((sine_lookup(1.3 * swirl + 1.1 * point.z) + 1) * 0.5, 0.77);
}

double granite(const Vector& point)
{
    double sum = 0;
    // Six scales take noise at 4 to 128 times the point, each with half the weight of the one
    // before. The weights add up to 1.97, so noise within [0, 1] keeps the sum below 1.
    for (int scale = 1; scale <= 32; scale *= 2)
        sum += std::abs(0.5 - Noise(point * (4.0 * scale))) / scale;
    return sum;
}

/// Mirrored at 0 on each axis.
double gradient(const Vector& direction, const Vector& point)
{
    double sum = 0;
    for (const Axis axis : AXES)
        if (direction[axis] != 0)
            sum += fraction_of(std::abs(point[axis]));
    // With x and y in use, (0.7, -0.6, 0) adds up to 1.3 and wraps to 0.3. A sum of exactly 1
    // stays 1.
    return sum > 1 ? fraction_of(sum) : sum;
}

/// The share of the iterations of z → z² + x + iy that stay within the radius 2.
double mandel(int iterations, const Vector& point)
{
    double a = point.x, b = point.y;
    for (int done = 0; done < iterations; ++done) {
        // The new real part is held aside because the next line still needs the old `a`. With 10
        // iterations, (1, 0) goes to 2, which is not beyond the radius, and then to 5, so one
        // completed step gives 0.1.
        const double real = sqr(a) - sqr(b) + point.x;
        b = 2 * a * b + point.y;
        a = real;
        if (sqr(a) + sqr(b) > 4)
            return static_cast<double>(done) / iterations;
    }
    return iterations > 0 ? 1 : 0;
}

double radial(const Vector& point)
{
    constexpr double ON_AXIS = 0.001;
    // Close to the y axis the angle would jump between neighbouring points, so one fixed value is
    // used there.
    if (std::abs(point.x) < ON_AXIS && std::abs(point.z) < ON_AXIS)
        return 0.25;
    // The result runs from 0.25 to 1.25 around the y axis: 0.75 towards +z and 1 towards +x.
    return (std::atan2(point.x, point.z) + PI) / TWO_PI + 0.25;
}

double crackle(const Crackle_Data& cells, const Vector& point)
{
    // `powers` are distances still raised to the metric, so that the offset can be added before
    // the root is taken.
    const auto [nearest, powers] = nearest_cell_points(point, cells.metric);
    // All points of a cell share their nearest cell point, so each cell gets a single value.
    if (cells.solid)
        return Noise(nearest);

    // The offset acts as a distance along a fourth axis.
    const double offset_power = cells.offset == 0 ? 0 : std::pow(cells.offset, cells.metric);
    const auto distance = [&](double power) {
        return cells.metric == 2 ? std::sqrt(power + offset_power) : std::pow(power + offset_power, 1 / cells.metric);
    };
    // The default form (-1, 1, 0) takes the second distance less the first, which is 0 where two
    // cells meet. Other weights can leave [0, 1], hence the clamp.
    return std::clamp(dot(cells.form, {distance(powers[0]), distance(powers[1]), distance(powers[2])}), 0.0, 1.0);
}

double spiral(const TPattern& pattern, const Vector& point)
{
    const double radius = std::sqrt(sqr(point.x) + sqr(point.y));
    double angle = 0; // from -y, counter-clockwise
    if (radius != 0) {
        // The arcsine covers only half a turn, so the sign of x chooses the half: (1, 0) gives a
        // quarter turn, (0, 1) a half and (-1, 0) three quarters. The radius must not be 0 here.
        const double rise = safe_asin(point.y / radius);
        angle = point.x < 0 ? 1.5 * PI - rise : 0.5 * PI + rise;
    }
    // A full turn adds the number of arms, and a unit of radius or of z adds 1, so equal values
    // wind outwards.
    const double winding =
        angle * data_of<Spiral_Data>(pattern).arms / TWO_PI + (point.z + radius) + turbulent_shift(pattern, point);
    return pattern.Type == Pattern_Type::Spiral1 ? winding : triangle_wave(radius) + triangle_wave(winding);
}

double user_function(const TPattern& pattern, const Vector& point)
{
    const double value = evaluate_pattern_function(*data_of<Function*>(pattern), point);
    // 2.3 wraps to 0.3, while exactly 1 and negative values pass unchanged.
    return value > 1 ? fraction_of(value) : value;
}

double slope(const Slope_Data& terms, const Vector& point, const Vector& normal)
{
    const double facing = (std::clamp(dot(normal, terms.slope.direction), -1.0, 1.0) + 1) * 0.5;
    // Without an altitude weight the slope's own weight, low and range are ignored too.
    if (terms.altitude.weight == 0)
        return facing;
    const auto weighted = [](const Slope_Term& term, double measure) {
        return (term.range == 0 ? measure : (measure - term.low) / term.range) * term.weight;
    };
    const double sum = weighted(terms.slope, facing) + weighted(terms.altitude, dot(point, terms.altitude.direction));
    // fmod keeps the sign, so -0.3 needs the added 1 to become 0.7.
    return std::fmod(sum, 1) + (sum < 0 ? 1 : 0);
}

} // namespace

double raw_pattern_value(const TPattern& pattern, const Vector& point, const Pattern_Hit* hit)
{
    switch (pattern.Type) {
        using enum Pattern_Type;
    // A mean height from -2.5 to 2.5 is mapped to [0, 1]; ripples expect one from -1 to 1.
    case Waves: return (mean_wave_height(pattern, point) + 2.5) * 0.2;
    case Ripples: return (mean_wave_height(pattern, point) + 1) * 0.5;
    case Wrinkles: return Turbulence(point, {.Octaves = WRINKLE_OCTAVES}) * 0.5;
    case Bumps:
    case Bozo:
    case Spotted: return Noise(point);
    case Quilted: return quilted(pattern, point);
    case Dents: return dent_depth(point);
    case Checker: return checker(point);
    case Brick: return brick(data_of<Brick_Data>(pattern), point);
    case Hexagon: return hexagon(point);
    case Marble: return point.x + turbulent_shift(pattern, point);
    case Wood: return wood(pattern, point);
    case Agate: return agate(pattern, point);
    case Granite: return granite(point);
    case Gradient: return gradient(data_of<Gradient_Data>(pattern).direction, point);
    case Onion: return fraction_of(length(point));
    case Leopard: return sqr((std::sin(point.x) + std::sin(point.y) + std::sin(point.z)) / 3);
    case Mandel: return mandel(data_of<Mandel_Data>(pattern).iterations, point);
    case Radial: return radial(point);
    case Crackle: return crackle(data_of<Crackle_Data>(pattern), point);
    case Spiral1:
    case Spiral2: return spiral(pattern, point);
    case Planar: return fade(std::abs(point.y));
    case Spherical: return fade(length(point));
    case Boxed: return fade(std::max({std::abs(point.x), std::abs(point.y), std::abs(point.z)}));
    case Cylindrical: return fade(distance_from_axis(point));
    // The type needs its namespace, since the enumerator of the same name hides it inside this
    // switch.
    case Density_File: return density_file_pattern(point, data_of<halcyra::Density_File>(pattern));
    case Function: return user_function(pattern, point);
    case Slope: return hit ? slope(data_of<Slope_Data>(pattern), point, hit->PNormal) : 0;
    case Image_Pattern: return image_pattern(point, pattern, hit);
    // These types leave the switch and end the program with an error. No return follows, so
    // Fatal_Error must not come back.
    case None:
    case Plain:
    case Average:
    case Bitmap:
    case Facets: break;
    }
    Fatal_Error("Problem in Evaluate_TPat.");
}

double dent_depth(const Vector& point)
{
    return cube(Noise(point));
}

Vector quilt_offset(const TPattern& pattern, const Vector& point)
{
    constexpr double INVERSE_CORNER_DISTANCE = 1.154700538; // 2 / √3
    const auto [control0, control1] = data_of<Quilted_Data>(pattern);
    const Vector offset =
        Vector{fraction_of(point.x), fraction_of(point.y), fraction_of(point.z)} - uniform_vector(0.5);

    // The cubic Bézier curve over 0, control0, control1, 1
    const double t = length(offset);
    // The last constant term of the curve is 1, so the profile goes from 0 at the middle to nearly
    // 1 at a corner, where t is 0.866. The factor below then makes the corner's offset about one
    // unit long.
    const double profile = cube(t) + 3 * t * sqr(1 - t) * control0 + 3 * sqr(t) * (1 - t) * control1;
    return offset * (profile * INVERSE_CORNER_DISTANCE);
}

Wave_Sample sample_wave(const TPattern& pattern, const Wave_Source& source, const Vector& point)
{
    const Vector outwards = point - source.centre;
    // At the source itself the distance is taken as 1, which avoids 0 / 0 and leaves a zero
    // direction.
    const double distance = outwards == Vector{} ? 1 : length(outwards);
    const double factor = pattern.Type == Pattern_Type::Waves ? source.frequency : 1;
    // For waves the source's frequency also divides the height, so quicker waves are lower. The
    // pattern's frequency and phase are already used up here.
    return {outwards * (1 / distance), sine_lookup(distance * pattern.Frequency * factor + pattern.Phase) / factor};
}

} // namespace halcyra
