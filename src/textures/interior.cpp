/*
 * Interiors are made, copied, moved with their object and asked how far light fades inside them,
 * and a copied material takes fresh copies of both its parts.
 */
#include "textures/interior.h"

#include "core/numbers.h"
#include "textures/texture.h"

namespace halcyra {

Shared<Interior> Create_Interior()
{
    return tracked_share<Interior>("interior");
}

Shared<Interior> Copy_Interior(const Shared<Interior>& interior)
{
    return interior ? tracked_share<Interior>("interior", *interior) : nullptr;
}

void Transform_Interior(Interior& interior, const Transform& transform)
{
    for (Media& medium : interior.Media_List)
        Transform_Media(medium, transform);
}

double interior_fade(const Interior& interior, double depth)
{
    // The division below needs a distance that is not zero. At a depth of one Fade_Distance half
    // the light is left, whatever the power; at twice that with power 2, a fifth.
    if (std::abs(interior.Fade_Distance) <= EPSILON)
        return 1;
    return 1 / (1 + std::pow(depth / interior.Fade_Distance, double{interior.Fade_Power}));
}

Material::Material() = default;
Material::Material(Material&&) noexcept = default;
Material& Material::operator=(Material&&) noexcept = default;
Material::~Material() = default;

Material::Material(const Material& source)
    : Texture(Copy_Textures(source.Texture)), Interior(Copy_Interior(source.Interior))
{
}

} // namespace halcyra
