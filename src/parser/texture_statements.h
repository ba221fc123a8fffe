// The statements that describe a surface. Identifiers hold a Shared<Texture>, an Owned<Pigment>, an Owned<Tnormal>,
// an Owned<Finish> or a Material.
#pragma once

#include "parser/finish_statements.h"
#include "parser/token_id.h"
#include "textures/texture.h"

#include <optional>

namespace halcyra {

struct Material;

/// One plain layer, from which every texture starts as a copy. The `default` statement changes it.
inline Shared<Texture> Default_Texture;

/// False within the `default` statement, where a pigment need not have a type.
inline bool Outside_Default = true;

inline Texture_Layer& default_layer()
{
    return Default_Texture->Layers.front();
}

// These read the inside of a block; the braces are the caller's. A record passed in is changed, or is replaced by a
// copy of the identifier that the block begins with.
Shared<Texture> Parse_Texture();
void Parse_Pigment(Pigment& pigment);
void Parse_Tnormal(Owned<Tnormal>& tnormal); ///< null starts from the default normal

// These read their braces too.
Shared<Texture> parse_texture_block();
void parse_pigment_block(Pigment& pigment);
void parse_normal_block(Owned<Tnormal>& tnormal);
void Parse_Material(Material& material);

/// The block of an object's `texture`. A declared texture that stands alone in it is given itself, shared with its
/// declaration: it must be unshared before anything changes it.
Shared<Texture> parse_object_texture_block();

/// Reads the `pigment`, `normal` and `finish` blocks that follow into the top layer of an object's texture, which may
/// be null as yet. The first of these keywords must still be unread.
void parse_texture_shortcut(Shared<Texture>& texture);

/// Puts `top` over the layers of `texture`. Either may be null.
void layer_textures(Shared<Texture>& texture, Shared<Texture> top);

// The pieces that the old syntax has in common with the current one. Each gives back a token that is not its own.

/// `tiles` or `material_map` with its block; null when neither follows.
Shared<Texture> parse_tiles_or_material_map();

/// A finish, pigment or normal identifier that stands alone. Gives the keyword that it should stand under.
std::optional<Token_Id> parse_bare_identifier(Texture_Layer& layer);

/// A `pigment`, `normal` or `finish` block for the top layer, if there are layers, or a transform of the whole.
bool parse_texture_item(Texture& texture);

/// The normal, which starts from the default one if there is none yet.
Tnormal& ensure_normal(Owned<Tnormal>& tnormal);

} // namespace halcyra
