#include "render/secondary_rays.h"

#include "core/options.h"
#include "core/scene_settings.h"
#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/trace.h"
#include "textures/random.h"

namespace halcyra {
namespace {

/// A random vector of length `blur`. A sharp reflection draws its two numbers as well, so that blur on one surface does
/// not shift the numbers that others get.
Vector random_stray(double blur)
{
    const double z = 2 * random_fraction() - 1;
    const double phi = random_fraction() * TWO_PI;
    if (blur == 0)
        return {};
    const double r = std::sqrt(std::abs(1 - sqr(z)));
    return blur * Vector{r * std::cos(phi), r * std::sin(phi), z};
}

/// The mirror direction, turned back out where a bent normal would send it into the surface.
Vector reflected_direction(const Vector& direction, const Vector& normal, const Vector& true_normal)
{
    const Vector reflected = mirrored(direction, normal);
    if (dot(reflected, true_normal) >= 0)
        return reflected;
    return mirrored(dot(reflected, normal) < 0 ? direction : reflected, true_normal);
}

double surrounding_ior(const Ray& ray)
{
    return ray.interiors().empty() ? frame.atmosphere_ior : ray.interiors().back()->IOR;
}

/// Takes the ray across the interior's surface. The result is the index of refraction before over that behind.
double cross_surface(Ray& ray, const Interior& interior)
{
    if (Remove_Interior(ray, interior))
        return interior.IOR / surrounding_ior(ray);
    const double outside = surrounding_ior(ray);
    Push_Interior(ray, interior);
    return outside / interior.IOR;
}

/// Snell's law; none beyond the critical angle.
std::optional<Vector> refracted_direction(const Vector& direction, const Vector& normal, double ratio)
{
    const double along_normal = dot(normal, direction);
    const double cosine_in = std::abs(along_normal);
    const double cosine_out_squared = (sqr(cosine_in) - 1) * sqr(ratio) + 1;
    if (cosine_out_squared < 0)
        return std::nullopt;
    const Vector facing = along_normal <= 0 ? normal : -normal;
    return ratio * direction + (ratio * cosine_in - std::sqrt(cosine_out_squared)) * facing;
}

} // namespace

Colour reflect_ray(const Bounce& bounce, double weight, double blur, int samples)
{
    if (bounce.context.level >= scene_settings.reflection_blur_max || weight < scene_settings.reflection_blur_max_adc)
        blur = 0;
    const int rays = blur == 0 ? 1 : std::max(samples, 1);

    Colour sum;
    for (int i = 0; i < rays; ++i) {
        const Vector stray = random_stray(blur);
        const auto strayed = [&](const Vector& normal) { return blur == 0 ? normal : normalised(normal + stray); };
        const Vector direction =
            reflected_direction(bounce.ray.Direction, strayed(bounce.normal), strayed(bounce.true_normal));
        count(Counter::Reflected_Rays);
        sum += Trace_Ray(Ray(bounce.point, normalised(direction), bounce.ray), bounce.context.spawned(weight)).colour;
    }
    return rgb_of(sum) / rays;
}

Refraction refract_ray(const Interior& interior, const Bounce& bounce, double weight)
{
    Ray ray(bounce.point, bounce.ray.Direction, bounce.ray);
    const double ratio = cross_surface(ray, interior);
    if (std::abs(ratio - 1) < EPSILON) {
        count(Counter::Transmitted_Rays);
    } else if (const auto direction = refracted_direction(ray.Direction, bounce.normal, ratio)) {
        count(Counter::Refracted_Rays);
        ray.Direction = *direction;
    } else {
        count(Counter::Total_Internal_Reflections);
        return {reflect_ray(bounce, weight, 0, 1), true};
    }
    return {Trace_Ray(ray, bounce.context.spawned(weight)).colour, false};
}

} // namespace halcyra
