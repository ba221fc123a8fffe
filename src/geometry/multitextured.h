#pragma once

#include "geometry/object.h"

#include <span>

namespace halcyra {

/// An object whose parts may have textures of their own: a mesh or a blob. Every object with MULTITEXTURE_FLAG is one.
/// Its copies share their geometry but not these textures, which move with each of them.
struct Multitextured : Object {
    /// Takes the texture of a part and gives its number.
    int add_texture(Shared<halcyra::Texture> texture);

    /// The texture of that number; the object's own, which may be null, for NO_TEXTURE.
    const halcyra::Texture* texture_of_part(int number) const;

    std::span<const Shared<halcyra::Texture>> part_textures() const { return Textures; }
    void transform_part_textures(const Transform& transform);

    static constexpr int NO_TEXTURE = -1;

protected:
    Multitextured(const Method_Table& methods, Bit_Set<Object_Type> type, Bit_Set<Object_Flag> flags);
    Multitextured(const Multitextured& source);
    ~Multitextured();

private:
    Tracked_Vector<Shared<halcyra::Texture>, "texture list"> Textures;
};

} // namespace halcyra
