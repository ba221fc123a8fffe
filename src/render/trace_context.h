// What a ray carries on its way into the scene, and hands on, changed, to the rays that it spawns.
#pragma once

#include "core/options.h"

namespace halcyra {

struct Trace_Context {
    int level = 1;           ///< 1 for a camera ray, and one more for each ray that is spawned from another
    int radiosity_level = 1; ///< the bounce that is gathered: one more for the rays of a radiosity sample
    int texture_depth = 0;   ///< how many textures were evaluated inside one another, over all levels, where it set out
    Bit_Set<Quality_Flag> quality; ///< the steps of shading that are taken
    bool light_buffers = true;     ///< whether its shadow rays may start from the lights' buffers, where there are any
    bool shadow_shortcuts = false; ///< whether its shadow rays may take the shortcuts that shapes offer them
    double weight = 1;             ///< the most that the ray can add to its pixel
    /// Times the scene's radiosity error bound, for the samples that the ray reuses and those that it takes: where many
    /// rays make one pixel, each may make do with rougher light; the pretrace takes its samples under a stricter bound.
    double radiosity_error_scale = 1;

    /// A ray that sets out from a hit of this one.
    Trace_Context spawned(double child_weight) const
    {
        Trace_Context child = *this;
        ++child.level;
        child.weight = child_weight;
        return child;
    }

    /// The same ray, at a hit whose plain texture lies `depth` textures down. Each takes room on the machine's stack.
    Trace_Context inside_textures(int depth) const
    {
        Trace_Context inner = *this;
        inner.texture_depth += depth;
        return inner;
    }
};

/// The context of a ray from the camera.
inline Trace_Context camera_ray_context()
{
    return {.quality = options.quality_flags};
}

} // namespace halcyra
