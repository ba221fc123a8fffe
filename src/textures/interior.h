// What fills an object, and the material that pairs it with a texture.
#pragma once

#include "core/owners.h"
#include "core/transform.h"
#include "textures/media.h"

namespace halcyra {

struct Texture;

/// Held as a Shared<Interior>. Rays tell interiors apart by address.
struct Interior {
    bool Hollow = false; ///< fog and media continue through the object
    float IOR = 0;       ///< 0 until the scene, or the finishing of the object, gives one
    float Caustics = 0;
    float Refraction = 1;    ///< the share of the refracted light that passes
    float Fade_Distance = 0; ///< after which half the light is left; 0 for no fading
    float Fade_Power = 0;
    halcyra::Media_List Media_List;
};

Shared<Interior> Create_Interior();

/// A deep copy; null gives null.
Shared<Interior> Copy_Interior(const Shared<Interior>& interior);

void Transform_Interior(Interior& interior, const Transform& transform);

/// The share of light that is left after `depth` inside: 1 / (1 + (depth / Fade_Distance)^Fade_Power).
double interior_fade(const Interior& interior, double depth);

/// Either part may be null. A copy gets a texture and an interior of its own.
struct Material {
    Shared<halcyra::Texture> Texture;
    Shared<halcyra::Interior> Interior;

    Material();
    Material(const Material& source);
    Material(Material&&) noexcept;
    Material& operator=(Material&&) noexcept;
    ~Material();
};

} // namespace halcyra
