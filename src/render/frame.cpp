/*
 * Gives the frame's settings record a read-only name of its own.
 */
#include "render/frame.h"

namespace halcyra {

const Scene_Settings& scene_settings = frame.settings;

} // namespace halcyra
