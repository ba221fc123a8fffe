#include "textures/texture.h"

namespace halcyra {

Shared<Texture> Copy_Textures(const Shared<Texture>& texture)
{
    return texture ? tracked_share<Texture>("texture", *texture) : nullptr;
}

void Transform_Textures(Texture&, const Transform&) {}

} // namespace halcyra
