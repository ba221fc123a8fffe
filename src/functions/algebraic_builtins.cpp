// Built-ins that are 0 on an algebraic surface. Parameter 0 scales the polynomial, whose value is then limited so that
// its gradient stays small away from the surface.
#include "functions/builtins.h"

namespace halcyra {
namespace {

using std::abs;

constexpr double VALUE_LIMIT = 10;
constexpr double ENNEPER_LEAST_DIVISOR = 0.2;
constexpr double SQRT_2 = std::numbers::sqrt2;

auto fourth(auto value)
{
    return sqr(sqr(value));
}

auto fourth_powers(auto x, auto y, auto z)
{
    return fourth(x) + fourth(y) + fourth(z);
}

auto squared_pairs(auto x, auto y, auto z)
{
    return r2(x * y, x * z, y * z);
}

// Surfaces

constexpr auto bicorn = [](auto x, auto y, auto z, const Parameters& p) {
    const auto rho2 = sqr(x) + sqr(z);
    return sqr(y) * (sqr(p[1]) - rho2) - sqr(rho2 + 2 * p[1] * y - sqr(p[1]));
};

constexpr auto bifolia = [](auto x, auto y, auto z, const Parameters& p) {
    return -(sqr(r2(x, y, z)) - p[1] * y * (sqr(x) + sqr(z)));
};

constexpr auto boy_surface = [](auto x, auto y, auto z, const Parameters& p) {
    const auto s = sqr(x) + sqr(y);
    const auto a = 108 * SQRT_2 * x * z * (sqr(x) - 3 * sqr(y)) - 81 * sqr(s) - 72 * sqr(z) * s + 4 * fourth(z);
    const auto b = 9 * s - 2 * sqr(z);
    const auto q = 36 * SQRT_2 * y * z * (sqr(y) - 3 * sqr(x)) + 27 * sqr(s) - 24 * sqr(z) * s + 4 * fourth(z);
    const auto w = z * (1 - z);
    return p[1] * (a * b + 12 * w * q + 64 * cube(w) - 48 * sqr(w) * (3 * s + 2 * sqr(z)));
};

constexpr auto ovals_of_cassini = [](auto x, auto y, auto z, const Parameters& p) {
    return -(sqr(r2(x, y, z) + sqr(p[1])) - p[3] * sqr(p[1]) * (sqr(x) + sqr(z)) - sqr(p[2]));
};

constexpr auto cubic_saddle = [](auto x, auto y, auto z, const Parameters&) { return -(cube(x) - cube(y) - z); };

constexpr auto cushion = [](auto x, auto y, auto z, const Parameters&) {
    return sqr(x * z) - fourth(z) + 2 * cube(z) - 2 * sqr(z) + sqr(x) + sqr(y) + 2 * sqr(y) * z - sqr(sqr(x) + sqr(y))
        - sqr(y * z);
};

constexpr auto devils_curve = [](auto x, auto y, auto z, const Parameters&) {
    return -(sqr(sqr(x) + sqr(z)) - 0.36 * sqr(x) - fourth(y) + 0.25 * sqr(y));
};

constexpr auto dupin_cyclid = [](auto x, auto y, auto z, const Parameters& p) {
    const auto k = (sqr(p[2]) - sqr(p[4]) - sqr(p[3] - p[1])) * (sqr(p[2]) - sqr(p[4]) - sqr(p[3] + p[1]));
    const auto l = p[3] * x + p[4] * y;
    const auto m = sqr(p[5]);
    const auto r = r2(x, y, z);
    const auto mixed = (2 * l - m) * (sqr(p[1]) + sqr(p[2]) - sqr(p[3]) - sqr(p[4])) - 4 * sqr(p[2]) * p[4] * y;
    return -(4 * sqr(m) * l * (l - m) + k * sqr(r) + 2 * m * r * mixed + 4 * sqr(m * p[1] * y) + fourth(m));
};

constexpr auto folium_surface = [](auto x, auto y, auto z, const Parameters& p) {
    return (sqr(y) + sqr(z)) * (1 + (p[2] - 4 * p[1]) * x) + (p[2] + 1) * sqr(x);
};

constexpr auto torus_gumdrop = [](auto x, auto y, auto z, const Parameters&) {
    const auto s = sqr(y) + sqr(z);
    return -(4 * (fourth(x) + sqr(s)) + 17 * sqr(x) * s - 20 * r2(x, y, z) + 17);
};

constexpr auto hunt_surface = [](auto x, auto y, auto z, const Parameters&) {
    return -(4 * cube(r2(x, y, z) - 13) + 27 * sqr(3 * sqr(x) + sqr(y) - 4 * sqr(z) - 12));
};

constexpr auto hyperbolic_torus = [](auto x, auto y, auto z, const Parameters& p) {
    const auto sum = sqr(p[1]) + sqr(p[2]), difference = sqr(p[1]) - sqr(p[2]);
    return -(sqr(sqr(x) + sqr(y) - sqr(z)) + 2 * sum * (sqr(z) - sqr(x)) + 2 * difference * sqr(y) + sqr(difference));
};

constexpr auto kampyle_of_eudoxus = [](auto x, auto y, auto z, const Parameters& p) {
    return -(sqr(y) + sqr(z) - sqr(p[2]) * fourth(x) + sqr(p[1] * p[2] * x));
};

constexpr auto klein_bottle = [](auto x, auto y, auto z, const Parameters&) {
    const auto a = r2(x, y, z) + 2 * y - 1, b = r2(x, y, z) - 2 * y - 1;
    return -(a * (sqr(b) - 8 * sqr(z)) + 16 * x * z * b);
};

constexpr auto kummer_surface_v1 = [](auto x, auto y, auto z, const Parameters&) {
    return -(fourth_powers(x, y, z) - r2(x, y, z) - squared_pairs(x, y, z) + 1);
};

constexpr auto kummer_surface_v2 = [](auto x, auto y, auto z, const Parameters& p) {
    return -(fourth_powers(x, y, z) + p[1] * r2(x, y, z) + p[2] * squared_pairs(x, y, z) + p[3] * x * y * z - 1);
};

constexpr auto lemniscate_of_gerono = [](auto x, auto y, auto z, const Parameters&) {
    return -(fourth(x) - sqr(x) + sqr(y) + sqr(z));
};

constexpr auto paraboloid = [](auto x, auto y, auto z, const Parameters&) { return -(sqr(x) - y + sqr(z)); };

constexpr auto parabolic_torus = [](auto x, auto y, auto z, const Parameters& p) {
    const auto sum = sqr(p[1]) + sqr(p[2]), difference = sqr(p[1]) - sqr(p[2]);
    return -(sqr(sqr(x) + sqr(y) - z) + sum * (z - sqr(x)) + difference * sqr(y) + sqr(difference));
};

constexpr auto piriform = [](auto x, auto y, auto z, const Parameters&) {
    return fourth(x) - cube(x) + sqr(y) + sqr(z);
};

constexpr auto quartic_paraboloid = [](auto x, auto y, auto z, const Parameters&) {
    return -(fourth(x) + fourth(z) - y);
};

constexpr auto quartic_saddle = [](auto x, auto y, auto z, const Parameters&) { return -(fourth(x) - fourth(z) - y); };

constexpr auto quartic_cylinder = [](auto x, auto y, auto z, const Parameters& p) {
    return -((sqr(x) + sqr(z)) * (sqr(y) + sqr(p[2])) - sqr(p[1] * p[2]));
};

constexpr auto steiners_roman = [](auto x, auto y, auto z, const Parameters&) {
    return -(squared_pairs(x, y, z) + x * y * z);
};

constexpr auto strophoid = [](auto x, auto y, auto z, const Parameters& p) {
    return -((sqr(y) + sqr(z)) * (p[2] - x) - sqr(p[3] * x) * (p[1] + x));
};

constexpr auto glob = [](auto x, auto y, auto z, const Parameters&) {
    return 0.5 * fourth(x) * (x + 1) - (sqr(y) + sqr(z));
};

constexpr auto pillow = [](auto x, auto y, auto z, const Parameters&) { return fourth_powers(x, y, z) - r2(x, y, z); };

constexpr auto crossed_trough = [](auto x, auto y, auto z, const Parameters&) { return sqr(x * z) - y; };

constexpr auto witch_of_agnesi = [](auto x, auto y, auto z, const Parameters& p) {
    return -(y * (sqr(x) + sqr(z)) + p[1] * (y - 1));
};

constexpr auto mitre = [](auto x, auto y, auto z, const Parameters&) {
    return -(4 * sqr(x) * r2(x, y, z) - sqr(y) * (1 - sqr(y) - sqr(z)));
};

constexpr auto heart = [](auto x, auto y, auto z, const Parameters&) {
    return -(cube(2 * sqr(x) + sqr(y) + sqr(z) - 1) - (0.1 * sqr(x) + sqr(y)) * cube(z));
};

constexpr auto nodal_cubic = [](auto, auto y, auto z, const Parameters&) { return -(cube(y) + cube(z) - 6 * y * z); };

constexpr auto umbrella = [](auto x, auto y, auto z, const Parameters&) { return -(sqr(x) - y * sqr(z)); };

auto enneper_quotients(auto x, auto y, auto z, auto divisor)
{
    const auto d = (sqr(y) - sqr(x)) / divisor;
    return -(cube(d / 2 + 2.0 / 9 * sqr(z)) - 6 * sqr(d / 4));
}

/// The divisor is z, kept away from 0.
double enneper_value(double x, double y, double z)
{
    return enneper_quotients(x, y, z, abs(z) < ENNEPER_LEAST_DIVISOR ? ENNEPER_LEAST_DIVISOR : z);
}

/// The divisor jumps across 0, so each side of the jump is bounded by itself.
Interval enneper_value(const Interval& x, const Interval& y, const Interval& z)
{
    const Interval below = enneper_quotients(x, y, z, smaller(z, -ENNEPER_LEAST_DIVISOR));
    const Interval above = enneper_quotients(x, y, z, larger(z, ENNEPER_LEAST_DIVISOR));
    if (z.low > -ENNEPER_LEAST_DIVISOR)
        return above;
    return z.high > -ENNEPER_LEAST_DIVISOR ? hull(below, above) : below;
}

constexpr auto enneper = [](auto x, auto y, auto z, const Parameters&) { return enneper_value(x, y, z); };

// Plane curves

constexpr auto devils_curve_2d = [](auto x, auto y, const Parameters& p) {
    return -(sqr(x) * (sqr(x) - sqr(p[1])) - sqr(y) * (sqr(y) - sqr(p[2])));
};

constexpr auto folium_surface_2d = [](auto x, auto y, const Parameters& p) {
    return -folium_surface(x, y, decltype(x){}, p);
};

constexpr auto kampyle_of_eudoxus_2d = [](auto x, auto y, const Parameters& p) {
    return -(sqr(y) - sqr(p[2]) * fourth(x) + p[1] * cube(p[2]) * sqr(x));
};

constexpr auto lemniscate_of_gerono_2d = [](auto x, auto y, const Parameters& p) {
    return -(sqr(y) - sqr(p[1] * p[2] * x) + sqr(p[2]) * fourth(x));
};

constexpr auto piriform_2d = [](auto x, auto y, const Parameters& p) {
    return -(sqr(y) - sqr(p[3]) * cube(x) * (p[1] + p[2] * x));
};

constexpr auto strophoid_2d = [](auto x, auto y, const Parameters& p) { return strophoid(x, y, decltype(x){}, p); };

constexpr auto witch_of_agnesi_2d = [](auto x, auto y, const Parameters& p) {
    return -((sqr(p[1]) + sqr(x)) * y - p[2]);
};

constexpr auto algbr_cyl1 = [](auto x, auto y) { return cube(abs(x)) - sqr(x) + sqr(y); };

constexpr auto algbr_cyl2 = [](auto x, auto y) {
    return -(2 * fourth(x) + fourth(y) - 3 * sqr(x) * y + sqr(y) - 2 * cube(y));
};

constexpr auto algbr_cyl3 = [](auto x, auto y) {
    return -(fourth(x) + sqr(x * y) + sqr(y) - 2 * sqr(x) * y - x * sqr(y));
};

constexpr auto algbr_cyl4 = [](auto x, auto y) { return -(sqr(sqr(x) + sqr(y)) + 3 * sqr(x) * y - cube(y)); };

/// The point in the plane of a curve. Three parameters from `first` on place the curve: when the first is positive it
/// is revolved about the y axis, at an offset and tilted by an angle; otherwise it is extruded along z.
auto Planar_Curve_Frame(auto x, auto y, auto z, const Parameters& p, std::size_t first)
{
    return p[first] > 0 ? turned(radius_of(x, z) - p[first + 1], y, p[first + 2]) : std::pair(x, y);
}

auto limited(auto value, double limit = VALUE_LIMIT)
{
    return smaller(larger(value, -limit), limit);
}

template <auto Polynomial>
constexpr auto surface_value =
    [](auto x, auto y, auto z, const Parameters& p) { return limited(p[0] * Polynomial(x, y, z, p)); };

template <auto Polynomial, std::size_t FIRST_FRAME_PARAMETER>
constexpr auto curve_value = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [u, v] = Planar_Curve_Frame(x, y, z, p, FIRST_FRAME_PARAMETER);
    return limited(p[0] * Polynomial(u, v, p));
};

/// Which bound is applied last, and so is the value when a negative limit makes the two cross.
enum Last_Bound { LOWER_LAST, UPPER_LAST };

/// A curve with a limit of its own, in parameter 1.
template <auto Polynomial, Last_Bound LAST>
constexpr auto cylinder_value = [](auto x, auto y, auto z, const Parameters& p) {
    const auto [u, v] = Planar_Curve_Frame(x, y, z, p, 2);
    const auto value = limited(p[0] * Polynomial(u, v), p[1]);
    return LAST == LOWER_LAST ? larger(value, -p[1]) : value;
};

template <auto Polynomial>
constexpr Builtin_Forms surface = formula<surface_value<Polynomial>>;

template <auto Polynomial, std::size_t FIRST_FRAME_PARAMETER>
constexpr Builtin_Forms curve = formula<curve_value<Polynomial, FIRST_FRAME_PARAMETER>>;

template <auto Polynomial, Last_Bound LAST = UPPER_LAST>
constexpr Builtin_Forms cylinder = formula<cylinder_value<Polynomial, LAST>>;

constexpr Builtin TABLE[] = {
    {"Algbr_Cyl1", cylinder<algbr_cyl1, LOWER_LAST>},
    {"Algbr_Cyl2", cylinder<algbr_cyl2>},
    {"Algbr_Cyl3", cylinder<algbr_cyl3>},
    {"Algbr_Cyl4", cylinder<algbr_cyl4>},
    {"Bicorn", surface<bicorn>},
    {"Bifolia", surface<bifolia>},
    {"Boy_surface", surface<boy_surface>},
    {"Crossed_Trough", surface<crossed_trough>},
    {"Cubic_saddle", surface<cubic_saddle>},
    {"Cushion", surface<cushion>},
    {"Devils_curve", surface<devils_curve>},
    {"Devils_curve2D", curve<devils_curve_2d, 3>},
    {"Dupin_Cyclid", surface<dupin_cyclid>},
    {"Enneper", surface<enneper>},
    {"Folium_surface", surface<folium_surface>},
    {"Folium_surface2D", curve<folium_surface_2d, 3>},
    {"Glob", surface<glob>},
    {"Heart", surface<heart>},
    {"Hunt_surface", surface<hunt_surface>},
    {"Hyperbolic_torus", surface<hyperbolic_torus>},
    {"Kampyle_of_Eudoxus", surface<kampyle_of_eudoxus>},
    {"Kampyle_of_Eudoxus2D", curve<kampyle_of_eudoxus_2d, 3>},
    {"Klein_Bottle", surface<klein_bottle>},
    {"Kummer_Surface_V1", surface<kummer_surface_v1>},
    {"Kummer_Surface_V2", surface<kummer_surface_v2>},
    {"Lemniscate_of_Gerono", surface<lemniscate_of_gerono>},
    {"Lemniscate_of_Gerono2D", curve<lemniscate_of_gerono_2d, 3>},
    {"Mitre", surface<mitre>},
    {"Nodal_cubic", surface<nodal_cubic>},
    {"Odd", surface<cushion>},
    {"Ovals_of_Cassini", surface<ovals_of_cassini>},
    {"Parabolic_Torus", surface<parabolic_torus>},
    {"Paraboloid", surface<paraboloid>},
    {"Pillow", surface<pillow>},
    {"Piriform", surface<piriform>},
    {"Piriform2D", curve<piriform_2d, 4>},
    {"Quartic_Cylinder", surface<quartic_cylinder>},
    {"Quartic_paraboloid", surface<quartic_paraboloid>},
    {"Quartic_saddle", surface<quartic_saddle>},
    {"Steiners_Roman", surface<steiners_roman>},
    {"Strophoid", surface<strophoid>},
    {"Strophoid2D", curve<strophoid_2d, 4>},
    {"Torus_gumdrop", surface<torus_gumdrop>},
    {"Umbrella", surface<umbrella>},
    {"Witch_of_Agnesi", surface<witch_of_agnesi>},
    {"Witch_of_Agnesi2D", curve<witch_of_agnesi_2d, 3>},
};

} // namespace

constinit const std::span<const Builtin> ALGEBRAIC_BUILTINS = TABLE;

} // namespace halcyra
