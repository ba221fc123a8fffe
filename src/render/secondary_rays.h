// The rays that a hit spawns, each traced one level deeper.
#pragma once

#include "core/colour.h"
#include "geometry/ray.h"
#include "render/trace_context.h"

namespace halcyra {

/// A ray where it meets a surface.
struct Bounce {
    const Ray& ray;
    const Trace_Context& context; ///< of that ray
    const Vector& point;
    const Vector& normal;      ///< as the texture bends it
    const Vector& true_normal; ///< of the shape, facing the ray
};

/// The mean of `samples` reflections about normals that stray by `blur`; in red, green and blue alone.
Colour reflect_ray(const Bounce& bounce, double weight, double blur, int samples);

struct Refraction {
    Colour colour;
    bool totally_reflected;
};

/// Takes the ray into `interior`, or out of it when it is inside.
Refraction refract_ray(const Interior& interior, const Bounce& bounce, double weight);

} // namespace halcyra
