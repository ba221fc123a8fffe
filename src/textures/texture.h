// What an object wears: plain layers one over the other, or a pattern that chooses among other textures.
#pragma once

#include "textures/finish.h"
#include "textures/normal.h"
#include "textures/pigment.h"

namespace halcyra {

struct Texture_Layer {
    halcyra::Pigment Pigment;
    Owned<halcyra::Tnormal> Tnormal; ///< may be null
    halcyra::Finish Finish;
};

/// Has either layers or a pattern, never both.
struct Texture {
    Tracked_Vector<Texture_Layer, "texture"> Layers; ///< from the top down

    /// Its map holds the textures: with weights for the type Average, one for each colour index for Bitmap (a material
    /// map), and to be blended by the pattern's value for every other type.
    Owned<TPattern> Pattern;

    bool is_plain() const { return !Pattern; }
};

/// One layer with an untyped pigment, no normal and the standard finish.
Shared<Texture> Create_Texture();

/// A copy that can be changed and moved on its own; null gives null.
Shared<Texture> Copy_Textures(const Shared<Texture>& texture);

/// Makes `texture` its holder's alone before it is changed: a texture that others use too is replaced by a copy.
void Unshare_Textures(Shared<Texture>& texture);

void Transform_Textures(Texture& texture, const Transform& transform);

/// Finishes a parsed texture. Cheap when it is done again.
void Post_Textures(Texture& texture);

/// True when a finished texture is known to let no light through anywhere.
bool Test_Opacity(const Texture& texture);

/// True for one layer of a plain pigment without a normal: finishing it warns of nothing.
bool Is_Uniform_Texture(const Texture& texture);

/// True for finished textures of one plain colour and one finish, which are both the same.
bool are_same_colour_and_finish(const Texture& a, const Texture& b);

} // namespace halcyra
