// Following a ray through participating media: absorption, emission and single scattering, by random samples.
#pragma once

#include "core/colour.h"
#include "geometry/ray.h"
#include "textures/media.h"

#include <span>

namespace halcyra {

struct Light_Source;
struct Trace_Context;

/// The media of several interiors that overlap. None of the lists is empty.
using Media_Lists = std::span<const Media_List* const>;

/// What arrives of the `colour` seen at `depth`, with the light that the media add on the way.
[[nodiscard]] Colour Integrate_Media(Media_Lists lists, const Ray& ray, double depth, const Colour& colour,
                                     const Trace_Context& context);

/// What the media that take part for `light` leave of its `colour` over the first `depth` of a shadow ray.
[[nodiscard]] Colour Integrate_Shadow_Media(Media_Lists lists, const Ray& ray, double depth, const Colour& colour,
                                            const Light_Source& light);

// The same for the media of the interiors that the ray is inside. They act only when all of these are hollow.
[[nodiscard]] Colour Apply_Interior_Media(const Ray& ray, double depth, const Colour& colour,
                                          const Trace_Context& context);
[[nodiscard]] Colour Apply_Shadow_Interior_Media(const Ray& ray, double depth, const Colour& colour,
                                                 const Light_Source& light);

/// Frees the working storage, at the end of a frame.
void Free_Media_Lists();

} // namespace halcyra
