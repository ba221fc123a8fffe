// What a scene's `global_settings` and stray setting statements choose for the whole frame. The one record lives in the
// frame (render/frame.h), where the parser fills it; the modules below the renderer read it here.
#pragma once

namespace halcyra {

constexpr int DEFAULT_MAX_TRACE_LEVEL = 5;
constexpr int DEFAULT_NUMBER_OF_WAVES = 10;

/// A value that carries over to the next frame stays as the last frame's scene left it until a scene sets it again; one
/// that is reset each frame takes its default when the next frame's parse begins.
struct Scene_Settings {
    int max_trace_level = DEFAULT_MAX_TRACE_LEVEL; ///< reset each frame
    double adc_bailout =
        1.0 / 255;              ///< carries over to the next frame; a ray that can add less to its pixel is not traced
    int max_intersections = 64; ///< carries over to the next frame; a stack keeps one hit fewer
    int number_of_waves = DEFAULT_NUMBER_OF_WAVES; ///< carries over to the next frame; at least 1

    /// Brings back the defaults of the fields that are reset each frame.
    void begin_frame() { max_trace_level = DEFAULT_MAX_TRACE_LEVEL; }
};

/// The frame's settings, to be read.
extern const Scene_Settings& scene_settings;

} // namespace halcyra
