// The scene of the frame in hand. The parser fills it, and the renderer reads it.
#pragma once

#include "core/colour.h"
#include "core/owners.h"
#include "core/scene_settings.h"
#include "geometry/object.h"
#include "render/atmosphere.h"
#include "render/camera.h"
#include "textures/media.h"

namespace halcyra {

struct Light_Source;

/// Bits in a channel of the colours that are shown on the display.
constexpr int COLOUR_DEPTH = 8;

/// The defaults are those of a scene before its first statement. Each list is visited from its front; once the scene is
/// parsed, that is where the last of its objects and lights stands.
struct Frame {
    /// Not part of the scene that Destroy_Scene frees: the record says of each field whether it outlives the frame.
    static constexpr Scene_Settings& settings = Scene_Settings_Record::record;

    Owned<Camera> camera;
    Tracked_Vector<Light_Source*, "light list"> light_sources; ///< they belong to `objects`
    Object_List objects;
    double atmosphere_ior = 1;
    double antialias_threshold = 0;
    Colour background;
    Tracked_Vector<Media, "media"> atmosphere_media;
    Tracked_Vector<Fog, "fog"> fog;
    Tracked_Vector<Rainbow, "fog"> rainbow;
    Owned<Sky_Sphere> sky_sphere;

    bool has_atmosphere() const { return !fog.empty() || !rainbow.empty() || !atmosphere_media.empty(); }
};

inline Frame frame;

/// Frees all that the frame holds and brings back its defaults. The settings stay for the next frame to begin with.
inline void Destroy_Scene()
{
    frame = Frame{};
}

} // namespace halcyra
