#include "render/light_beams.h"

#include "render/light_source.h"

namespace halcyra {
namespace {

/// A beam that the ray leaves before this depth is ignored.
constexpr double LEAST_EXIT_DEPTH = 1e-3;

/// A ray as seen from a light: the points P + s·D relative to its centre, and their positions r + s·g along its axis.
struct Beam_Ray {
    Vector P, D;
    double r, g;

    Beam_Ray(const Light_Source& light, const Line& ray)
        : P(ray.Initial - light.Center), D(ray.Direction), r(dot(P, light.Direction)), g(dot(D, light.Direction))
    {
    }

    bool in_front_at(double s) const { return r + s * g > 0; }
    bool stays_behind() const { return g <= 0 && r < 0; }
};

/// The roots of a·s² + 2b·s + c, given b² − ac > 0.
Closed_Range sorted_roots(double a, double b, double discriminant)
{
    const double root = std::sqrt(discriminant);
    const auto [low, high] = std::minmax({(-b - root) / a, (-b + root) / a});
    return {low, high};
}

/// The beam is the front half of the double cone |X|² = k (X·axis)², with k = 1 / cos² of its outer angle.
std::optional<Closed_Range> Spot_Light_Media_Segment(const Beam_Ray& ray, double cos_falloff)
{
    if (cos_falloff <= EPSILON) // half of space or more, which no cone bounds
        return Closed_Range{0, MAX_DISTANCE};
    if (ray.stays_behind())
        return std::nullopt;

    const double distance = length(ray.P);
    const bool inside = distance > EPSILON && ray.r / distance >= cos_falloff;
    const auto crossing_at = [&](double s) { return inside ? Closed_Range{0, s} : Closed_Range{s, MAX_DISTANCE}; };

    const double k = 1 / sqr(cos_falloff);
    const double a = 1 - k * sqr(ray.g);
    const double b = dot(ray.P, ray.D) - k * ray.r * ray.g;
    const double c = length_squared(ray.P) - k * sqr(ray.r);
    if (a == 0) // parallel to a line of the cone
        return inside ? std::optional(crossing_at(-c / b)) : std::nullopt;

    const double discriminant = sqr(b) - a * c;
    if (discriminant <= -EPSILON)
        return std::nullopt;
    if (discriminant <= EPSILON) // through the apex, or touching
        return crossing_at(-b / a);

    const Closed_Range roots = sorted_roots(a, b, discriminant);
    if (ray.in_front_at(roots.low))
        return ray.in_front_at(roots.high) ? roots : crossing_at(roots.low);
    if (!ray.in_front_at(roots.high))
        return std::nullopt;
    return inside && roots.high <= 0 ? Closed_Range{0, MAX_DISTANCE} : crossing_at(roots.high);
}

/// The beam is the part of the cylinder |X|² − (X·axis)² = radius² in front of the light.
std::optional<Closed_Range> Cylinder_Light_Media_Segment(const Beam_Ray& ray, double radius)
{
    const double a = 1 - sqr(ray.g);
    const double b = dot(ray.P, ray.D) - ray.r * ray.g;
    const double discriminant = sqr(b) - a * (length_squared(ray.P) - sqr(ray.r) - sqr(radius));
    if (ray.stays_behind() || a == 0 || discriminant <= EPSILON)
        return std::nullopt;

    const Closed_Range roots = sorted_roots(a, b, discriminant);
    if (ray.in_front_at(roots.low))
        return ray.in_front_at(roots.high) ? roots : Closed_Range{roots.low, -ray.r / ray.g};
    if (ray.in_front_at(roots.high))
        return Closed_Range{0, roots.high};
    return std::nullopt;
}

} // namespace

std::optional<Closed_Range> lit_segment(const Light_Source& light, const Line& ray, double depth)
{
    if (!light.Media_Interaction || light.Light_Kind == Light_Type::Shadowless)
        return std::nullopt;
    if (light.Light_Kind == Light_Type::Point)
        return Closed_Range{0, depth};

    const auto beam = light.Light_Kind == Light_Type::Spotlight
        ? Spot_Light_Media_Segment({light, ray}, light.Falloff)
        : Cylinder_Light_Media_Segment({light, ray}, light.Falloff);
    if (beam && beam->low < depth && beam->high > LEAST_EXIT_DEPTH)
        return Closed_Range{std::max(beam->low, 0.0), std::min(beam->high, depth)};
    return std::nullopt;
}

} // namespace halcyra
