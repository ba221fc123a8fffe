// Built-ins that measure, more or less, the distance from a shape, and the triply periodic surfaces.
//
// Those that wrap an angle or a coordinate have no form for intervals: bounds across the seam would never shrink.
#include "functions/builtins.h"

namespace halcyra {
namespace {

using std::abs, std::cos, std::exp, std::sin;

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
auto quartic(auto y, const Parameters& p, std::size_t first)
{
    return p[first] + y * (p[first + 1] + y * (p[first + 2] + y * (p[first + 3] + y * p[first + 4])));
}

/// The distance from the middle of a tube: round for the exponent 1, square for 0, a superellipse for any other.
auto Cross_Section_Profile(auto across, auto along, double exponent, double angle = 0)
{
    if (exponent == 1)
        return radius_of(across, along);
    const auto [u, v] = turned(across, along, angle);
    if (exponent == 0)
        return larger(abs(u), abs(v));
    return power(power(abs(u), 2 / exponent) + power(abs(v), 2 / exponent), exponent / 2);
}

// Tubes

double helix1(double x, double y, double z, const Parameters& p)
{
    const double strands = p[0], twist = p[1], thickness = p[2], radius = p[3], stretch = p[4];
    const double rho = radius_of(x, z);
    const double phase = wrapped(strands * std::atan2(z, off_axis(x, z)) + strands * twist * y, FULL_TURN);
    const double along = (phase - PI) / stretch / (twist * strands);
    return std::min(Cross_Section_Profile(rho - radius, along, p[5], p[6]), rho + radius) - thickness;
}

constexpr auto helix2 = [](auto x, auto y, auto z, const Parameters& p) {
    const double twist = p[1], thickness = p[2], radius = p[3];
    const auto cosine = cos(twist * y), sine = sin(twist * y);
    const auto dx = x - radius * cosine, dz = z - radius * sine;
    return Cross_Section_Profile(cosine * dx + sine * dz, cosine * dz - sine * dx, p[5]) - thickness;
};

double spiral(double x, double y, double z, const Parameters& p)
{
    const double pitch = p[0], thickness = p[1], outer_radius = p[2];
    const double across = std::fmod(std::atan2(z, off_axis(x, z)) * pitch / FULL_TURN + radius_of(x, z), pitch);
    const double distance = Cross_Section_Profile(across - pitch / 2, y, p[5]);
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
    if (curves <= 0)
        return NO_CURVE;
    const double radius = quartic(y, p, 1);
    const auto distance = [&](int curve) {
        const double angle = curve * TWO_PI / p[0];
        return radius_of(x - radius * std::sin(angle), z - radius * std::cos(angle));
    };
    // The nearest is one of the two between which the point's own angle falls.
    const double angle = wrapped(std::atan2(radius * x, radius * z), TWO_PI);
    const int before = std::min(to_integer(angle / TWO_PI * p[0]), curves - 1);
    return std::min(distance(before), distance((before + 1) % curves));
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

constexpr auto torus = [](auto x, auto y, auto z, const Parameters& p) {
    return radius_of(radius_of(x, z) - p[0], y) - p[1];
};

constexpr auto superellipsoid = [](auto x, auto y, auto z, const Parameters& p) {
    const auto around = power(abs(x), 2 / p[0]) + power(abs(y), 2 / p[0]);
    return 1 - power(power(abs(z), 2 / p[1]) + power(around, p[0] / p[1]), p[1] / 2);
};

constexpr auto ellipsoid = [](auto x, auto y, auto z, const Parameters& p) {
    return radius_of(p[0] * x, p[1] * y, p[2] * z);
};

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

constexpr auto revolved_quartic = [](auto x, auto y, auto z, const Parameters& p) {
    constexpr double LEAST_RADIUS = -5;
    return radius_of(x, z) - larger(quartic(y, p, 0), LEAST_RADIUS);
};

constexpr auto damped_waves = [](auto x, auto y, auto z, const Parameters& p) {
    return y - p[0] * cos(p[1] * x) * cos(p[2] * z) * exp(-p[3] * (sqr(x) + sqr(z)));
};

/// The density of an electron's d orbital.
constexpr auto orbital = [](auto x, auto y, auto z, const Parameters&) {
    const auto r = radius_of(x, y, z);
    return -0.1 * (sqr(4 * exp(-0.33333333 * 2 * r) * (2 * sqr(y) - sqr(x) - sqr(z))) - 12);
};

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

constexpr auto two_blobs = [](auto x, auto y, auto z, const Parameters& p) {
    const auto field = [&](double centre, double strength, double inverse_radius) {
        return strength * sqr(1 - smaller(sqr(inverse_radius) * r2(x - centre, y, z), 1));
    };
    return -(field(-p[0] / 2, p[1], p[2]) + field(p[0] / 2, p[3], p[4]));
};

auto gaussian(double sharpness, auto x, auto y, auto z)
{
    return exp(-sharpness * r2(x, y, z));
}

constexpr auto two_gaussians = [](auto x, auto y, auto z, const Parameters& p) {
    return p[3] - p[2] * (gaussian(p[1], x - p[0], y, z) + gaussian(p[1], x, y, z));
};

/// Three Gaussians of the sharpness p1, each stretched along one axis by p0.
auto crossed_gaussians(auto x, auto y, auto z, const Parameters& p)
{
    const auto lobe = [&](auto along, auto a, auto b) { return exp(-p[1] * (sqr(along) + p[0] * (sqr(a) + sqr(b)))); };
    return std::array{lobe(x, y, z), lobe(y, x, z), lobe(z, x, y)};
}

constexpr auto cross_sum = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [a, b, c] = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * (a + b + c);
};

constexpr auto cross_union = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [a, b, c] = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * larger(larger(a, b), c);
};

constexpr auto cross_intersection = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [a, b, c] = crossed_gaussians(x, y, z, p);
    return p[3] - p[2] * smaller(smaller(a, b), c);
};

constexpr auto hollow_cross = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [a, b, c] = crossed_gaussians(x, y, z, p);
    return p[2] * (a + b + c - p[4] * gaussian(p[3], x, y, z));
};

// Periodic functions

/// In a tiling of the xy plane by hexagons: how far the point is from its cell's centre towards the nearest side, and
/// how far along that side.
UV_Vect hexagon_offset(double x, double y)
{
    constexpr UV_Vect HALF_PERIOD{std::numbers::sqrt3 / 2, 1.5};
    constexpr double CORNER_ANGLE = 0.523598775598298;
    constexpr double SIDE_ANGLE = 1.0471975511965976;

    const UV_Vect first{std::abs(std::fmod(std::abs(x), 2 * HALF_PERIOD.u) - HALF_PERIOD.u),
                        std::abs(std::fmod(std::abs(y), 2 * HALF_PERIOD.v) - HALF_PERIOD.v)};
    const UV_Vect second = HALF_PERIOD - first;
    const auto [u, v] = sqr(second.u) + sqr(second.v) < sqr(first.u) + sqr(first.v) ? second : first;
    if (std::atan2(v, u) < CORNER_ANGLE)
        return {u, v};
    const double cosine = std::cos(SIDE_ANGLE), sine = std::sin(SIDE_ANGLE);
    return {cosine * u + sine * v, std::abs(cosine * v - sine * u)};
}

double hex_x(double x, double y, double, const Parameters&)
{
    return hexagon_offset(x, y).u;
}

double hex_y(double x, double y, double, const Parameters&)
{
    return hexagon_offset(x, y).v;
}

// These take the sines and the cosines of the coordinates.

constexpr auto gyroid = [](auto s, auto c, const Parameters&) { return s[X] * c[Z] + s[Z] * c[Y] + s[Y] * c[X]; };

constexpr auto schwarz_p = [](auto, auto c, const Parameters&) { return c[X] + c[Y] + c[Z]; };

constexpr auto schwarz_d = [](auto s, auto c, const Parameters&) {
    return s[X] * s[Y] * s[Z] + s[X] * c[Y] * c[Z] + c[X] * s[Y] * c[Z] + c[X] * c[Y] * s[Z];
};

constexpr auto neovius = [](auto, auto c, const Parameters&) {
    return 3 * (c[X] + c[Y] + c[Z]) + 4 * c[X] * c[Y] * c[Z];
};

constexpr auto wrapped_package = [](auto, auto c, const Parameters& p) {
    return p[2] * (c[X] * c[Y] + c[Y] * c[Z] + c[Z] * c[X]) - p[3] * c[X] * c[Y] * c[Z] + p[4];
};

/// p0 is the scale and p1 the frequency.
template <auto Surface>
constexpr auto periodic_value = [](auto x, auto y, auto z, const Parameters& p) {
    const auto a = x * p[1], b = y * p[1], c = z * p[1];
    return p[0] * Surface(std::array{sin(a), sin(b), sin(c)}, std::array{cos(a), cos(b), cos(c)}, p);
};

template <auto Surface>
constexpr Builtin_Forms periodic = formula<periodic_value<Surface>>;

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
    {"hex_x", formula<hex_x>},
    {"hex_y", formula<hex_y>},
    {"SchwarzG", periodic<gyroid>},
    {"SchwarzP", periodic<schwarz_p>},
    {"SchwarzD", periodic<schwarz_d>},
    {"Neovius", periodic<neovius>},
    {"PW", periodic<wrapped_package>},
};

} // namespace

constinit const std::span<const Builtin> SHAPE_BUILTINS = TABLE;

} // namespace halcyra
