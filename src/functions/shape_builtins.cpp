// Built-ins that measure, more or less, the distance from a shape, and the triply periodic surfaces.
#include "functions/builtins.h"

namespace halcyra {
namespace {

/// The period of the angles that wind around a shape: a little more than 2π.
constexpr double FULL_TURN = 6.28318530718;

/// Stands for x on the y axis, where no angle about that axis is defined.
constexpr double AXIS_NUDGE = 1e-6;

double off_axis(double x, double z, double nudge = AXIS_NUDGE)
{
    return x == 0 && z == 0 ? nudge : x;
}

/// Into the range from 0 to `period`.
double wrapped(double value, double period)
{
    const double rest = std::fmod(value, period);
    return rest < 0 ? rest + period : rest;
}

/// The polynomial of degree four whose coefficients, from the constant up, start at parameter `first`.
double quartic(double y, const Parameters& p, std::size_t first)
{
    return p[first] + y * (p[first + 1] + y * (p[first + 2] + y * (p[first + 3] + y * p[first + 4])));
}

/// The distance from the middle of a tube: round for the exponent 1, square for 0, a superellipse for any other.
double Cross_Section_Profile(const UV_Vect& offset, double exponent, double angle = 0)
{
    if (exponent == 1)
        return radius_of(offset.u, offset.v);
    const auto [u, v] = turned(offset, angle);
    if (exponent == 0)
        return std::max(std::abs(u), std::abs(v));
    return std::pow(std::pow(std::abs(u), 2 / exponent) + std::pow(std::abs(v), 2 / exponent), exponent / 2);
}

// Tubes

double helix1(double x, double y, double z, const Parameters& p)
{
    const double strands = p[0], twist = p[1], thickness = p[2], radius = p[3], stretch = p[4];
    const double rho = radius_of(x, z);
    const double phase = wrapped(strands * std::atan2(z, off_axis(x, z)) + strands * twist * y, FULL_TURN);
    const UV_Vect offset{rho - radius, (phase - PI) / stretch / (twist * strands)};
    return std::min(Cross_Section_Profile(offset, p[5], p[6]), rho + radius) - thickness;
}

double helix2(double x, double y, double z, const Parameters& p)
{
    const double twist = p[1], thickness = p[2], radius = p[3];
    const double cosine = std::cos(twist * y), sine = std::sin(twist * y);
    const double dx = x - radius * cosine, dz = z - radius * sine;
    return Cross_Section_Profile({cosine * dx + sine * dz, cosine * dz - sine * dx}, p[5]) - thickness;
}

double spiral(double x, double y, double z, const Parameters& p)
{
    const double pitch = p[0], thickness = p[1], outer_radius = p[2];
    const double across = std::fmod(std::atan2(z, off_axis(x, z)) * pitch / FULL_TURN + radius_of(x, z), pitch);
    const double distance = Cross_Section_Profile({across - pitch / 2, y}, p[5]);
    const double r = radius_of(off_axis(x, z), y, z);
    return std::max(std::min(distance, r) - thickness, r - outer_radius);
}

/// Woven threads: along z at the spacing p0 and along x at the spacing p1, where neighbours swing in opposite phase.
double mesh1(double x, double y, double z, const Parameters& p)
{
    const auto thread = [&](double across, double spacing, double height) {
        return radius_of(p[2] * (wrapped(across, 2 * spacing) - spacing), p[4] * (y - height));
    };
    const double swing_along_z = p[3] * std::cos(PI * z / p[1]);
    const double swing_along_x = p[3] * std::cos(PI * x / p[0]);
    return std::min({thread(x, p[0], swing_along_z), thread(x - p[0], p[0], -swing_along_z),
                     thread(z, p[1], -swing_along_x), thread(z - p[1], p[1], swing_along_x)});
}

/// p0 curves spread around the y axis, at a radius that is a polynomial in y.
double curves_around_axis(double x, double y, double z, const Parameters& p)
{
    constexpr double NO_CURVE = 10000;
    const int curves = to_integer(p[0]);
    const double radius = quartic(y, p, 1);
    const auto distance = [&](int curve) {
        const double angle = curve * TWO_PI / p[0];
        return radius_of(x - radius * std::sin(angle), z - radius * std::cos(angle));
    };
    double nearest = curves > 0 ? distance(0) : NO_CURVE;
    for (int curve = 1; curve < curves; ++curve)
        nearest = std::min(nearest, distance(curve));
    return nearest;
}

/// Fluted strands wound around a torus of the radii p0 and p5.
double helical_torus(double x, double y, double z, const Parameters& p)
{
    const double rho = radius_of(x, z);
    const double longitude = std::atan2(off_axis(x, z), z);
    const double latitude = std::atan2(rho - p[0], y);
    const double from_ring = radius_of(rho - p[0], y);
    const double along = wrapped(p[1] * longitude + p[2] * latitude, FULL_TURN) - PI;
    const double across = from_ring - p[5];
    const double thickness = p[4] + p[3] * std::cos(p[7] * std::atan2(p[8] * along, across) + p[9] * longitude);
    const double from_strand = std::min(std::sqrt(sqr(across) + p[6] * sqr(along)), from_ring + p[5]);
    return -std::max(p[4] + p[5] - p[0] - rho, thickness - from_strand);
}

// Solids

double torus(double x, double y, double z, const Parameters& p)
{
    return radius_of(radius_of(x, z) - p[0], y) - p[1];
}

double superellipsoid(double x, double y, double z, const Parameters& p)
{
    const double around = std::pow(std::abs(x), 2 / p[0]) + std::pow(std::abs(y), 2 / p[0]);
    return 1 - std::pow(std::pow(std::abs(z), 2 / p[1]) + std::pow(around, p[0] / p[1]), p[1] / 2);
}

double ellipsoid(double x, double y, double z, const Parameters& p)
{
    return radius_of(p[0] * x, p[1] * y, p[2] * z);
}

/// The container of the isosurface with its edges rounded; a sphere where there is no isosurface.
double rounded_box(const Function& function, const Vector& point)
{
    constexpr double OVERSIZE = 1e-6;
    const double radius = function.params[0];
    Vector offset = point;
    if (const auto& box = function.container) {
        const Vector margin = uniform_vector(radius);
        offset = component_max(component_max(box->Corner1 + margin - point, point - (box->Corner2 - margin)), {});
    }
    return length(offset) - radius - OVERSIZE;
}

double revolved_quartic(double x, double y, double z, const Parameters& p)
{
    constexpr double LEAST_RADIUS = -5;
    return radius_of(x, z) - std::max(quartic(y, p, 0), LEAST_RADIUS);
}

double damped_waves(double x, double y, double z, const Parameters& p)
{
    return y - p[0] * std::cos(p[1] * x) * std::cos(p[2] * z) * std::exp(-p[3] * (sqr(x) + sqr(z)));
}

/// The density of an electron's d orbital.
double orbital(double x, double y, double z, const Parameters&)
{
    const double r = radius_of(off_axis(x, z), y, z);
    return -0.1 * (sqr(4 * sqr(r) * std::exp(-0.33333333 * 2 * r) * (3 * sqr(y / r) - 1)) - 12);
}

/// A ball with a curved tail.
double comma(double x, double y, double z, const Parameters& p)
{
    constexpr double NUDGE = 1e-4;
    const double size = p[0];
    x = off_axis(x, z, NUDGE);
    const double tail =
        size / 2 * std::cos(std::atan2(z, x) / 2) - radius_of(y, radius_of(z, x + 0.25 * size) - 0.75 * size);
    const double ball = size / 2 - radius_of(x - size / 2, y, z);
    return -std::max(ball, std::min(tail, z));
}

// Blobs

double two_blobs(double x, double y, double z, const Parameters& p)
{
    const auto field = [&](double centre, double strength, double inverse_radius) {
        return strength * sqr(1 - std::min(sqr(inverse_radius) * length_squared({x - centre, y, z}), 1.0));
    };
    return -(field(-p[0] / 2, p[1], p[2]) + field(p[0] / 2, p[3], p[4]));
}

double gaussian(double sharpness, const Vector& offset)
{
    return std::exp(-sharpness * length_squared(offset));
}

double two_gaussians(double x, double y, double z, const Parameters& p)
{
    return p[3] - p[2] * (gaussian(p[1], {x - p[0], y, z}) + gaussian(p[1], {x, y, z}));
}

/// Three Gaussians of the sharpness p1, each stretched along one axis by p0.
Vector crossed_gaussians(double x, double y, double z, const Parameters& p)
{
    const auto lobe = [&](double along, double a, double b) {
        return std::exp(-p[1] * (sqr(along) + p[0] * (sqr(a) + sqr(b))));
    };
    return {lobe(x, y, z), lobe(y, x, z), lobe(z, x, y)};
}

double cross_sum(double x, double y, double z, const Parameters& p)
{
    const Vector e = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * (e.x + e.y + e.z);
}

double cross_union(double x, double y, double z, const Parameters& p)
{
    const Vector e = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * std::max({e.x, e.y, e.z});
}

double cross_intersection(double x, double y, double z, const Parameters& p)
{
    const Vector e = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * std::min({e.x, e.y, e.z});
}

double hollow_cross(double x, double y, double z, const Parameters& p)
{
    const Vector e = crossed_gaussians(x, y, z, p);
    return p[2] * (e.x + e.y + e.z - p[4] * gaussian(p[3], {x, y, z}));
}

// Periodic functions

/// In a tiling of the xy plane by hexagons: how far the point is from its cell's centre towards the nearest side, and
/// how far along that side.
UV_Vect hexagon_offset(const Vector& point)
{
    constexpr UV_Vect HALF_PERIOD{std::numbers::sqrt3 / 2, 1.5};
    constexpr double CORNER_ANGLE = 0.523598775598298;
    constexpr double SIDE_ANGLE = 1.0471975511965976;

    const UV_Vect first{std::abs(std::fmod(std::abs(point.x), 2 * HALF_PERIOD.u) - HALF_PERIOD.u),
                        std::abs(std::fmod(std::abs(point.y), 2 * HALF_PERIOD.v) - HALF_PERIOD.v)};
    const UV_Vect second = HALF_PERIOD - first;
    const auto [u, v] = sqr(second.u) + sqr(second.v) < sqr(first.u) + sqr(first.v) ? second : first;
    if (std::atan2(v, u) < CORNER_ANGLE)
        return {u, v};
    const double cosine = std::cos(SIDE_ANGLE), sine = std::sin(SIDE_ANGLE);
    return {cosine * u + sine * v, std::abs(cosine * v - sine * u)};
}

// These take the sines and the cosines of the coordinates.

double gyroid(const Vector& s, const Vector& c, const Parameters&)
{
    return s.x * c.z + s.z * c.y + s.y * c.x;
}

double schwarz_p(const Vector&, const Vector& c, const Parameters&)
{
    return c.x + c.y + c.z;
}

double schwarz_d(const Vector& s, const Vector& c, const Parameters&)
{
    return s.x * s.y * s.z + s.x * c.y * c.z + c.x * s.y * c.z + c.x * c.y * s.z;
}

double neovius(const Vector&, const Vector& c, const Parameters&)
{
    return 3 * (c.x + c.y + c.z) + 4 * c.x * c.y * c.z;
}

double wrapped_package(const Vector&, const Vector& c, const Parameters& p)
{
    return p[2] * (c.x * c.y + c.y * c.z + c.z * c.x) - p[3] * c.x * c.y * c.z + p[4];
}

/// p0 is the scale and p1 the frequency.
template <auto Surface>
double periodic(const Function& function, const Vector& point)
{
    const Parameters& p = function.params;
    const auto [x, y, z] = point * p[1];
    return p[0] * Surface({std::sin(x), std::sin(y), std::sin(z)}, {std::cos(x), std::cos(y), std::cos(z)}, p);
}

constexpr Builtin TABLE[] = {
    {"helix1", formula<helix1>},
    {"helix2", formula<helix2>},
    {"spiral", formula<spiral>},
    {"mesh1", formula<mesh1>},
    {"rounded_box", rounded_box},
    {"torus", formula<torus>},
    {"superellipsoid", formula<superellipsoid>},
    {"func_0", formula<ellipsoid>},
    {"func_1", formula<two_blobs>},
    {"func_2", formula<cross_sum>},
    {"func_2b", formula<two_gaussians>},
    {"func_3", formula<cross_union>},
    {"func_4", formula<cross_intersection>},
    {"func_5", formula<hollow_cross>},
    {"func_6", formula<helix1>},
    {"func_7", formula<helix2>},
    {"func_8", formula<spiral>},
    {"func_9", formula<revolved_quartic>},
    {"func_10", formula<damped_waves>},
    {"func_11", formula<orbital>},
    {"func_12", formula<helical_torus>},
    {"func_13", formula<comma>},
    {"func_14", formula<mesh1>},
    {"func_16", formula<curves_around_axis>},
    {"hex_x", [](const Function&, const Vector& point) { return hexagon_offset(point).u; }},
    {"hex_y", [](const Function&, const Vector& point) { return hexagon_offset(point).v; }},
    {"SchwarzG", periodic<gyroid>},
    {"SchwarzP", periodic<schwarz_p>},
    {"SchwarzD", periodic<schwarz_d>},
    {"Neovius", periodic<neovius>},
    {"PW", periodic<wrapped_package>},
};

} // namespace

constinit const std::span<const Builtin> SHAPE_BUILTINS = TABLE;

} // namespace halcyra
