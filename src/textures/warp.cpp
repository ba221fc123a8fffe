/*
 * Carries a point through a pattern's list of warps to the place where the pattern is evaluated.
 * Warp_Point walks the list from back to front and picks the matching `warped` overload for each
 * entry, feeding each result into the next. The overloads keep no state, and those that cannot
 * treat a point, such as one on a mapping's axis, return it unchanged.
 */
#include "textures/warp.h"

#include "textures/angles.h"
#include "textures/pattern.h"

namespace halcyra {
namespace {

constexpr double COORDINATE_LIMIT = 1e17;

[[gnu::always_inline]] inline Vector warped(const Vector& point, const Transform_Warp& warp)
{
    // The inverse is used because moving a pattern one way means looking it up at the point moved
    // back.
    return times_linear_part(point, warp.Inverse) + translation_of(warp.Inverse);
}

Vector warped(const Vector& point, const Turbulence_Warp& warp)
{
    return point + Vector_Turbulence(point, warp) * warp.Turbulence;
}

Vector warped(Vector point, const Repeat_Warp& warp)
{
    // With width 2, x = 2.5 lies in block 1 at 0.5. Rounding down also numbers the blocks below 0
    // correctly: x = -0.5 is in block -1 at 1.5.
    const double block = static_cast<float>(std::floor(point[warp.Axis] / warp.Width));
    point[warp.Axis] -= block * warp.Width;
    if (is_odd(block)) {
        point = point * warp.Flip;
        // Flipping makes the coordinate negative, so one width brings it back into the block: 0.5
        // becomes -0.5 and then 1.5.
        if (warp.Flip[warp.Axis] < 0)
            point[warp.Axis] += warp.Width;
    }
    return point + block * warp.Offset;
}

/// The centre of the hole whose block holds the point.
Vector nearest_hole(const Vector& point, const Black_Hole_Warp& warp)
{
    if (!warp.Repeats)
        return warp.Center;
    Vector block;
    for (const Axis axis : AXES)
        if (warp.Repeat[axis] >= Black_Hole_Warp::LEAST_REPEAT)
            block[axis] = std::floor(point[axis] / warp.Repeat[axis]);
    // The jitter depends on the block alone, so all points of a block agree on where its hole is.
    return warp.Center + cell_jitter(block) * warp.Uncertainty + warp.Repeat * block;
}

Vector warped(const Vector& point, const Black_Hole_Warp& warp)
{
    const Vector outwards = point - nearest_hole(point, warp);
    const double distance = length(outwards);
    // Leaving here outside the radius also keeps the base of the power below positive.
    if (distance >= warp.Radius || warp.Type != 0)
        return point;
    // Radius 2, distance 1, power 2 and strength 1 give a pull of 0.25, and the lookup moves out
    // to distance 1.25. The limit of 1 allows the distance at most to double, or an inverted hole
    // to reach its centre.
    const double pull = std::min(std::pow((warp.Radius - distance) / warp.Radius, warp.Power) * warp.Strength, 1.0);
    return point + outwards * (warp.Inverted ? -pull : pull);
}

/// Exchanges u, v and w when the orientation is an axis. For other directions this is no rotation.
Vector oriented(double u, double v, double w, const Vector& o)
{
    if (o == Vector{0, 0, 1})
        return {u, v, w};
    // The x axis gives (w, v, -u) and the y axis (u, -w, v).
    return {o.x * w + o.y * u + o.z * u, o.x * v - o.y * w + o.z * v, -o.x * u + o.y * v + o.z * w};
}

double stretch(double radius, const Mapping_Warp& warp)
{
    return warp.Distance_Exponent == 0 ? 1 : std::pow(radius, warp.Distance_Exponent);
}

Vector warped(const Vector& point, const Cylindrical_Warp& warp)
{
    const double radius = distance_from_axis(point);
    // On the axis there is no angle to measure.
    if (radius == 0)
        return point;
    return oriented(turn_share(point.x, point.z) * stretch(radius, warp), point.y, radius, warp.Orientation);
}

Vector warped(const Vector& point, const Spherical_Warp& warp)
{
    const double radius = length(point);
    if (radius == 0)
        return point;
    const auto [u, v] = sphere_coordinates(point, radius) * stretch(radius, warp);
    return oriented(u, v, radius, warp.Orientation);
}

Vector warped(const Vector& point, const Toroidal_Warp& warp)
{
    if (distance_from_axis(point) == 0)
        return point;
    const auto [uv, radius] = torus_coordinates(point, warp.Major_Radius);
    const auto [u, v] = uv * stretch(radius, warp);
    return oriented(u, v, radius, warp.Orientation);
}

Vector warped(const Vector& point, const Planar_Warp& warp)
{
    return oriented(point.x, point.y, warp.Distance, warp.Orientation);
}

Vector warped(const Vector& point, const Reset_Children_Warp&)
{
    // The marker moves nothing; it matters only to the loop in Warp_Point.
    return point;
}

bool is_moved_by_classic_turbulence(Pattern_Type type)
{
    // Marble and wood apply the classic turbulence in their own formulas and would otherwise get
    // it twice.
    return type != Pattern_Type::None && type != Pattern_Type::Marble && type != Pattern_Type::Wood;
}

} // namespace

Vector Warp_Point(const Vector& point, const TPattern& pattern, Warp_Reach reach)
{
    Vector result = point;
    // The entry at the front is applied last, which is where the formulas look for the classic
    // turbulence.
    for (auto warp = pattern.Warps.rbegin(); warp != pattern.Warps.rend(); ++warp) {
        // For children only the warps behind the last marker in the list take effect.
        if (reach == Warp_Reach::Children && std::holds_alternative<Reset_Children_Warp>(*warp))
            break;
        if (std::holds_alternative<Classic_Turbulence>(*warp) && !is_moved_by_classic_turbulence(pattern.Type))
            continue;
        result = std::visit([&](const auto& step) { return warped(result, step); }, *warp);
    }
    return component_min(component_max(result, uniform_vector(-COORDINATE_LIMIT)), uniform_vector(COORDINATE_LIMIT));
}

} // namespace halcyra
