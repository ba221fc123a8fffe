// Built-ins that are 0 on an algebraic surface. Parameter 0 scales the polynomial, whose value is then limited so that
// its gradient stays small away from the surface.
#include "functions/builtins.h"

namespace halcyra {
namespace {

constexpr double VALUE_LIMIT = 10;
constexpr double ENNEPER_LEAST_DIVISOR = 0.2;
constexpr double SQRT_2 = std::numbers::sqrt2;

double fourth(double value)
{
    return sqr(sqr(value));
}

double r2(double x, double y, double z)
{
    return length_squared({x, y, z});
}

double fourth_powers(double x, double y, double z)
{
    return fourth(x) + fourth(y) + fourth(z);
}

double squared_pairs(double x, double y, double z)
{
    return r2(x * y, x * z, y * z);
}

// Surfaces

double bicorn(double x, double y, double z, const Parameters& p)
{
    const double rho2 = sqr(x) + sqr(z);
    return sqr(y) * (sqr(p[1]) - rho2) - sqr(rho2 + 2 * p[1] * y - sqr(p[1]));
}

double bifolia(double x, double y, double z, const Parameters& p)
{
    return -(sqr(r2(x, y, z)) - p[1] * y * (sqr(x) + sqr(z)));
}

double boy_surface(double x, double y, double z, const Parameters& p)
{
    const double s = sqr(x) + sqr(y);
    const double a = 108 * SQRT_2 * x * z * (sqr(x) - 3 * sqr(y)) - 81 * sqr(s) - 72 * sqr(z) * s + 4 * fourth(z);
    const double b = 9 * s - 2 * sqr(z);
    const double q = 36 * SQRT_2 * y * z * (sqr(y) - 3 * sqr(x)) + 27 * sqr(s) - 24 * sqr(z) * s + 4 * fourth(z);
    const double w = z * (1 - z);
    return p[1] * (a * b + 12 * w * q + 64 * cube(w) - 48 * sqr(w) * (3 * s + 2 * sqr(z)));
}

double ovals_of_cassini(double x, double y, double z, const Parameters& p)
{
    return -(sqr(r2(x, y, z) + sqr(p[1])) - p[3] * sqr(p[1]) * (sqr(x) + sqr(z)) - sqr(p[2]));
}

double cubic_saddle(double x, double y, double z, const Parameters&)
{
    return -(cube(x) - cube(y) - z);
}

double cushion(double x, double y, double z, const Parameters&)
{
    return sqr(x * z) - fourth(z) + 2 * cube(z) - 2 * sqr(z) + sqr(x) + sqr(y) + 2 * sqr(y) * z - sqr(sqr(x) + sqr(y))
        - sqr(y * z);
}

double devils_curve(double x, double y, double z, const Parameters&)
{
    return -(sqr(sqr(x) + sqr(z)) - 0.36 * sqr(x) - fourth(y) + 0.25 * sqr(y));
}

double dupin_cyclid(double x, double y, double z, const Parameters& p)
{
    const double k = (sqr(p[2]) - sqr(p[4]) - sqr(p[3] - p[1])) * (sqr(p[2]) - sqr(p[4]) - sqr(p[3] + p[1]));
    const double l = p[3] * x + p[4] * y;
    const double m = sqr(p[5]);
    const double r = r2(x, y, z);
    const double mixed = (2 * l - m) * (sqr(p[1]) + sqr(p[2]) - sqr(p[3]) - sqr(p[4])) - 4 * sqr(p[2]) * p[4] * y;
    return -(4 * sqr(m) * l * (l - m) + k * sqr(r) + 2 * m * r * mixed + 4 * sqr(m * p[1] * y) + fourth(m));
}

double folium_surface(double x, double y, double z, const Parameters& p)
{
    return (sqr(y) + sqr(z)) * (1 + (p[2] - 4 * p[1]) * x) + (p[2] + 1) * sqr(x);
}

double torus_gumdrop(double x, double y, double z, const Parameters&)
{
    const double s = sqr(y) + sqr(z);
    return -(4 * (fourth(x) + sqr(s)) + 17 * sqr(x) * s - 20 * r2(x, y, z) + 17);
}

double hunt_surface(double x, double y, double z, const Parameters&)
{
    return -(4 * cube(r2(x, y, z) - 13) + 27 * sqr(3 * sqr(x) + sqr(y) - 4 * sqr(z) - 12));
}

double hyperbolic_torus(double x, double y, double z, const Parameters& p)
{
    const double sum = sqr(p[1]) + sqr(p[2]), difference = sqr(p[1]) - sqr(p[2]);
    return -(sqr(sqr(x) + sqr(y) - sqr(z)) + 2 * sum * (sqr(z) - sqr(x)) + 2 * difference * sqr(y) + sqr(difference));
}

double kampyle_of_eudoxus(double x, double y, double z, const Parameters& p)
{
    return -(sqr(y) + sqr(z) - sqr(p[2]) * fourth(x) + sqr(p[1] * p[2] * x));
}

double klein_bottle(double x, double y, double z, const Parameters&)
{
    const double a = r2(x, y, z) + 2 * y - 1, b = r2(x, y, z) - 2 * y - 1;
    return -(a * (sqr(b) - 8 * sqr(z)) + 16 * x * z * b);
}

double kummer_surface_v1(double x, double y, double z, const Parameters&)
{
    return -(fourth_powers(x, y, z) - r2(x, y, z) - squared_pairs(x, y, z) + 1);
}

double kummer_surface_v2(double x, double y, double z, const Parameters& p)
{
    return -(fourth_powers(x, y, z) + p[1] * r2(x, y, z) + p[2] * squared_pairs(x, y, z) + p[3] * x * y * z - 1);
}

double lemniscate_of_gerono(double x, double y, double z, const Parameters&)
{
    return -(fourth(x) - sqr(x) + sqr(y) + sqr(z));
}

double paraboloid(double x, double y, double z, const Parameters&)
{
    return -(sqr(x) - y + sqr(z));
}

double parabolic_torus(double x, double y, double z, const Parameters& p)
{
    const double sum = sqr(p[1]) + sqr(p[2]), difference = sqr(p[1]) - sqr(p[2]);
    return -(sqr(sqr(x) + sqr(y) - z) + sum * (z - sqr(x)) + difference * sqr(y) + sqr(difference));
}

double piriform(double x, double y, double z, const Parameters&)
{
    return fourth(x) - cube(x) + sqr(y) + sqr(z);
}

double quartic_paraboloid(double x, double y, double z, const Parameters&)
{
    return -(fourth(x) + fourth(z) - y);
}

double quartic_saddle(double x, double y, double z, const Parameters&)
{
    return -(fourth(x) - fourth(z) - y);
}

double quartic_cylinder(double x, double y, double z, const Parameters& p)
{
    return -((sqr(x) + sqr(z)) * (sqr(y) + sqr(p[2])) - sqr(p[1] * p[2]));
}

double steiners_roman(double x, double y, double z, const Parameters&)
{
    return -(squared_pairs(x, y, z) + x * y * z);
}

double strophoid(double x, double y, double z, const Parameters& p)
{
    return -((sqr(y) + sqr(z)) * (p[2] - x) - sqr(p[3] * x) * (p[1] + x));
}

double glob(double x, double y, double z, const Parameters&)
{
    return 0.5 * fourth(x) * (x + 1) - (sqr(y) + sqr(z));
}

double pillow(double x, double y, double z, const Parameters&)
{
    return fourth_powers(x, y, z) - r2(x, y, z);
}

double crossed_trough(double x, double y, double z, const Parameters&)
{
    return sqr(x * z) - y;
}

double witch_of_agnesi(double x, double y, double z, const Parameters& p)
{
    return -(y * (sqr(x) + sqr(z)) + p[1] * (y - 1));
}

double mitre(double x, double y, double z, const Parameters&)
{
    return -(4 * sqr(x) * r2(x, y, z) - sqr(y) * (1 - sqr(y) - sqr(z)));
}

double heart(double x, double y, double z, const Parameters&)
{
    return -(cube(2 * sqr(x) + sqr(y) + sqr(z) - 1) - (0.1 * sqr(x) + sqr(y)) * cube(z));
}

double nodal_cubic(double, double y, double z, const Parameters&)
{
    return -(cube(y) + cube(z) - 6 * y * z);
}

double umbrella(double x, double y, double z, const Parameters&)
{
    return -(sqr(x) - y * sqr(z));
}

double enneper(double x, double y, double z, const Parameters&)
{
    const double divisor = std::abs(z) < ENNEPER_LEAST_DIVISOR ? ENNEPER_LEAST_DIVISOR : z;
    const double d = (sqr(y) - sqr(x)) / divisor;
    return -(cube(d / 2 + 2.0 / 9 * sqr(z)) - 6 * sqr(d / 4));
}

// Plane curves

double devils_curve_2d(double x, double y, const Parameters& p)
{
    return -(sqr(x) * (sqr(x) - sqr(p[1])) - sqr(y) * (sqr(y) - sqr(p[2])));
}

double folium_surface_2d(double x, double y, const Parameters& p)
{
    return -folium_surface(x, y, 0, p);
}

double kampyle_of_eudoxus_2d(double x, double y, const Parameters& p)
{
    return -(sqr(y) - sqr(p[2]) * fourth(x) + p[1] * cube(p[2]) * sqr(x));
}

double lemniscate_of_gerono_2d(double x, double y, const Parameters& p)
{
    return -(sqr(y) - sqr(p[1] * p[2] * x) + sqr(p[2]) * fourth(x));
}

double piriform_2d(double x, double y, const Parameters& p)
{
    return -(sqr(y) - sqr(p[3]) * cube(x) * (p[1] + p[2] * x));
}

double strophoid_2d(double x, double y, const Parameters& p)
{
    return strophoid(x, y, 0, p);
}

double witch_of_agnesi_2d(double x, double y, const Parameters& p)
{
    return -((sqr(p[1]) + sqr(x)) * y - p[2]);
}

double algbr_cyl1(double x, double y)
{
    return cube(std::abs(x)) - sqr(x) + sqr(y);
}

double algbr_cyl2(double x, double y)
{
    return -(2 * fourth(x) + fourth(y) - 3 * sqr(x) * y + sqr(y) - 2 * cube(y));
}

double algbr_cyl3(double x, double y)
{
    return -(fourth(x) + sqr(x * y) + sqr(y) - 2 * sqr(x) * y - x * sqr(y));
}

double algbr_cyl4(double x, double y)
{
    return -(sqr(sqr(x) + sqr(y)) + 3 * sqr(x) * y - cube(y));
}

/// The point in the plane of a curve. Three parameters from `first` on place the curve: when the first is positive it
/// is revolved about the y axis, at an offset and tilted by an angle; otherwise it is extruded along z.
UV_Vect Planar_Curve_Frame(const Vector& point, const Parameters& p, std::size_t first)
{
    if (p[first] > 0)
        return turned({radius_of(point.x, point.z) - p[first + 1], point.y}, p[first + 2]);
    return {point.x, point.y};
}

double limited(double value)
{
    return std::clamp(value, -VALUE_LIMIT, VALUE_LIMIT);
}

template <auto Polynomial>
double surface(const Function& function, const Vector& point)
{
    return limited(function.params[0] * formula<Polynomial>(function, point));
}

template <auto Polynomial, std::size_t FIRST_FRAME_PARAMETER>
double curve(const Function& function, const Vector& point)
{
    const auto [x, y] = Planar_Curve_Frame(point, function.params, FIRST_FRAME_PARAMETER);
    return limited(function.params[0] * Polynomial(x, y, function.params));
}

/// Which bound is applied last, and so is the value when a negative limit makes the two cross.
enum Last_Bound { LOWER_LAST, UPPER_LAST };

/// A curve with a limit of its own, in parameter 1.
template <auto Polynomial, Last_Bound LAST = UPPER_LAST>
double cylinder(const Function& function, const Vector& point)
{
    const Parameters& p = function.params;
    const auto [x, y] = Planar_Curve_Frame(point, p, 2);
    const double value = p[0] * Polynomial(x, y);
    return LAST == LOWER_LAST ? std::max(std::min(value, p[1]), -p[1]) : std::min(std::max(value, -p[1]), p[1]);
}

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
