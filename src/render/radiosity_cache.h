// What radiosity keeps during a frame, and the file from which an interrupted trace takes it up again.
#pragma once

#include "core/colour.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "render/octree.h"

#include <cstdint>

namespace halcyra {

struct Radiosity_Globals {
    /// The frame's own copy of the options, with the derived distance maximum and the pretrace's adjustments.
    Radiosity_Settings settings;
    bool pretrace_done = false;
    std::uint64_t samples_calculated = 0, samples_reused = 0;

    // The new samples of the first bounce, from which the pretrace settles the brightness
    Colour first_bounce_sum;
    std::uint64_t first_bounce_count = 0;

    Octree octree;
};

inline Radiosity_Globals radiosity;

/// Starts a frame's radiosity afresh, or from the cache file when a trace is continued.
void Open_Radiosity_Cache();

/// Frees the samples and deletes the file, which only a user abort leaves behind. The two counts stay for the report.
/// Without an open cache it does nothing.
void Close_Radiosity_Cache();

/// Keeps a new sample in the octree, and one of the first bounce in the file as well. Its cell is sized by the error
/// bound that it was taken under, as a multiple of the scene's.
void store_radiosity_sample(const Octree_Block& block, double error_scale = 1);

/// After the pretrace's first pass: divides the brightness by red + green + blue of the mean sample, and records it.
void settle_radiosity_brightness();

/// Records that a continued trace needs no pretrace.
void finish_radiosity_pretrace();

} // namespace halcyra
