/*
 * Numbers the textures of an object's parts by their place in one list, gives a copied object
 * textures of its own in the same order, and transforms them apart from the object's own texture.
 */
#include "geometry/multitextured.h"

#include "textures/texture.h"

namespace halcyra {

Multitextured::Multitextured(const Method_Table& methods, Bit_Set<Object_Type> type, Bit_Set<Object_Flag> flags)
    : Object(methods, type, flags)
{
}

Multitextured::Multitextured(const Multitextured& source) : Object(source)
{
    Textures.reserve(source.Textures.size());
    for (const auto& texture : source.Textures)
        Textures.push_back(Copy_Textures(texture));
}

Multitextured::~Multitextured() = default;

int Multitextured::add_texture(Shared<halcyra::Texture> texture)
{
    Flags.set(MULTITEXTURE_FLAG);
    Textures.push_back(std::move(texture));
    // Textures are only appended, so the first gets 0, the second 1, and a number stays valid.
    return static_cast<int>(Textures.size()) - 1;
}

const Texture* Multitextured::texture_of_part(int number) const
{
    return number == NO_TEXTURE ? Texture.get() : Textures[number].get();
}

void Multitextured::transform_part_textures(const Transform& transform)
{
    for (const auto& texture : Textures)
        Transform_Textures(*texture, transform);
}

} // namespace halcyra
