// What a scene's `#version` and `global_settings` choose for its frame, and some of it for the frames after. The frame
// (render/frame.h) holds the one record, where the parser fills it; the modules below the renderer read it here.
#pragma once

#include "core/colour.h"
#include "core/options.h"
#include "core/string_encodings.h"

#include <optional>

namespace halcyra {

constexpr int DEFAULT_MAX_TRACE_LEVEL = 5;
constexpr int DEFAULT_NUMBER_OF_WAVES = 10;

/// The scene's `radiosity` block.
struct Radiosity_Settings {
    double radiosity_brightness = 3.3;
    int radiosity_count = 100;
    double radiosity_dist_max = 0;
    double radiosity_error_bound = 0.4;
    double radiosity_gray = 0.5;
    double radiosity_low_error_factor = 0.8;
    double radiosity_min_reuse = 0.015;
    int radiosity_nearest_count = 6;
    int radiosity_recursion_limit = 1;

    bool operator==(const Radiosity_Settings&) const = default;
};

/// A value that carries over to the next frame stays as the last frame's scene left it until a scene sets it again; one
/// that is reset each frame takes its default when the next frame's parse begins.
struct Scene_Settings {
    std::optional<double> language_version;        ///< `#version`; carries over to the next frame
    int max_trace_level = DEFAULT_MAX_TRACE_LEVEL; ///< reset each frame
    double adc_bailout = 1.0 / 255; ///< carries over to the next frame; a ray worth less to its pixel is not traced
    int max_intersections = 64;     ///< carries over to the next frame; a stack keeps one hit fewer
    int number_of_waves = DEFAULT_NUMBER_OF_WAVES;     ///< carries over to the next frame; at least 1
    int reflection_blur_max = DEFAULT_MAX_TRACE_LEVEL; ///< carries over to the next frame
    int reflection_blur_max_adc = 0;                   ///< carries over to the next frame
    Radiosity_Settings radiosity;                      ///< carries over to the next frame

    // From `assumed_gamma`: the scene's colours are raised to the power gamma_factor, that gamma over the display's
    bool gamma_correction = false; ///< carries over to the next frame
    double gamma_factor = 1 / 2.2; ///< carries over to the next frame

    Encoding string_encoding = Encoding::UTF_8; ///< carries over to the next frame; of the text objects' strings

    /// A `radiosity` block, an experimental feature that the driver warns of; reset each frame
    bool experimental_radiosity = false;

    /// `hf_gray_16` asks for a grey picture; reset each frame. Once asked, the picture stays grey for the rest of the
    /// run.
    bool grey_output = false;

    Colour ambient_light{1, 1, 1};               ///< reset each frame
    Colour irid_wavelength{0.25F, 0.18F, 0.14F}; ///< reset each frame

    /// Brings back the defaults of the fields that are reset each frame.
    void begin_frame()
    {
        max_trace_level = DEFAULT_MAX_TRACE_LEVEL;
        experimental_radiosity = false;
        grey_output = false;
        ambient_light = Scene_Settings{}.ambient_light;
        irid_wavelength = Scene_Settings{}.irid_wavelength;
    }

    bool operator==(const Scene_Settings&) const = default;
};

/// Holds the one settings record. The frame offers it to be written, as `frame.settings`; everything reads it through
/// `scene_settings`.
class Scene_Settings_Record {
    static inline Scene_Settings record;
    friend struct Frame;

public:
    static constexpr const Scene_Settings& view = record;
};

/// The frame's settings, to be read.
inline constexpr const Scene_Settings& scene_settings = Scene_Settings_Record::view;

/// The scene's `#version`, or the Version option's until a scene has given one.
inline double language_version()
{
    return scene_settings.language_version.value_or(options.language_version);
}

} // namespace halcyra
