/*
 * Parsed media are turned into what the sampling of a ray reads: combined extinction, flags and a
 * table of variance limits. Prepare_Media has to run before sample_threshold, which only reads
 * that table. Density pigments are finished there too, and later multiplied together at each point
 * asked for.
 */
#include "textures/media.h"

#include "core/chi_square.h"
#include "core/numbers.h"

namespace halcyra {
namespace {

constexpr std::uint8_t GROUP_OF_ALL_LIGHTS = 1;

bool is_black(const Colour& colour)
{
    return rgb_of(colour) == Colour{};
}

// The chi-square quantiles, scaled so that the last but one sample is held against the medium's variance itself.
void derive_sample_thresholds(Media& medium)
{
    auto& thresholds = medium.sample_thresholds;
    thresholds.clear();
    // With a fixed count of samples the list stays empty, so sample_threshold has no entry to
    // read.
    if (medium.samples_max == medium.samples_min)
        return;
    const double quantile = chdtri(medium.samples_max - 1, medium.confidence);
    const double scale = quantile > 0 ? medium.variance / quantile : medium.variance * EPSILON;
    while (std::ssize(thresholds) < medium.samples_max)
        thresholds.push_back(scale * chdtri(static_cast<double>(thresholds.size() + 1), medium.confidence));
}

} // namespace

void Prepare_Media(std::span<Media> media)
{
    for (Media& medium : media) {
        medium.extinction_colour = medium.absorption + medium.extinction * medium.scattering;
        medium.has_scattering = !is_black(medium.scattering);
        // Scattering sets this flag even where an extinction of 0 keeps it out of
        // extinction_colour.
        medium.has_extinction = medium.has_scattering || !is_black(medium.absorption);
        derive_sample_thresholds(medium);
        // A group of 0 becomes 1; other groups stay, also when this is repeated.
        medium.light_group = std::max(medium.light_group, GROUP_OF_ALL_LIGHTS);
        for (const Owned<Pigment>& density : medium.density)
            Post_Pigment(*density);
    }
}

void Transform_Media(Media& medium, const Transform& transform)
{
    for (const Owned<Pigment>& density : medium.density)
        Transform_TPat(*density, transform);
}

Colour Media_Density(const Media& medium, const Vector& point)
{
    // Without density pigments the product stays 1.
    Colour product{1, 1, 1};
    for (const Owned<Pigment>& density : medium.density)
        product *= Compute_Pigment(*density, point, nullptr).colour;
    return product;
}

double sample_threshold(const Media& medium, int samples)
{
    return medium.sample_thresholds[samples - 1];
}

} // namespace halcyra
