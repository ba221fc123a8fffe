// A participating medium as a scene describes it. render/media_sampling.h follows rays through it.
#pragma once

#include "core/colour.h"
#include "core/owners.h"
#include "core/transform.h"
#include "textures/pigment.h"

#include <cstdint>
#include <span>

namespace halcyra {

/// The phase function. A scene may give any other number, which scatters like Isotropic.
enum class Scattering_Type : int { Isotropic = 1, Mie_Hazy, Mie_Murky, Rayleigh, Henyey_Greenstein };

struct Media {
    Colour absorption, emission, scattering;
    Scattering_Type scattering_type = Scattering_Type::Isotropic;
    double eccentricity = 0;
    double extinction = 1;                           ///< how much of the scattered light the ray loses
    Tracked_Vector<Owned<Pigment>, "media"> density; ///< multiplied together
    std::uint8_t light_group = 0;
    bool light_group_negated = false;

    // How a ray is sampled
    int intervals = 10;
    int samples_min = 1, samples_max = 1; ///< in each interval
    double ratio = 0.9;                   ///< the weight of a lit part of the ray; an unlit one has the rest
    double confidence = 0.9;
    double variance = 1.0 / 128;

    // Derived by Prepare_Media
    Colour extinction_colour;
    bool has_extinction = false;
    bool has_scattering = false;
    /// Of 1 to samples_max samples, where the count of samples adapts to the light
    Tracked_Vector<double, "sample threshold list"> sample_thresholds;
};

/// The media of one interior or of the atmosphere, the last one parsed first.
using Media_List = Tracked_Vector<Media, "media">;

/// Makes parsed media ready for rendering. It may be repeated.
void Prepare_Media(std::span<Media> media);

void Transform_Media(Media& medium, const Transform& transform);

/// The product of the medium's density pigments at a point.
Colour Media_Density(const Media& medium, const Vector& point);

/// The variance of the mean below which `samples` samples, from 1 to samples_max, are enough for an interval of a
/// medium whose count of samples adapts.
double sample_threshold(const Media& medium, int samples);

} // namespace halcyra
