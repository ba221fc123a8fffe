/*
 * Reads texture, pigment, normal and material statements. A texture is either plain, a list of
 * layers, or patterned, where a pattern chooses among other textures. parse_texture starts from a
 * declared texture or a copy of the default one and lets parse_texture_items change it; only if
 * that finds nothing does parse_patterned_texture look for a pattern. Since textures are shared,
 * they are copied or unshared before they are changed. The item readers return false, with the
 * token put back, when the next token is not theirs, which is what ends the loops around them.
 */
#include "parser/texture_statements.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "parser/image_statements.h"
#include "parser/media_statements.h"
#include "parser/old_texture_statements.h"
#include "parser/pattern_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "textures/interior.h"

namespace halcyra {
namespace {

constexpr double FIRST_VERSION_OF_CURRENT_SYNTAX = 3.0;

Shared<Texture> patterned_texture(TPattern pattern)
{
    auto texture = tracked_share<Texture>("texture");
    texture->Pattern = tracked_new<TPattern>("texture", std::move(pattern));
    return texture;
}

/// One `texture` block or more, each layered over the one before.
Shared<Texture> parse_tile()
{
    expect(Token_Id::Texture);
    Shared<Texture> tile = parse_texture_block();
    while (accept(Token_Id::Texture))
        layer_textures(tile, parse_texture_block());
    return tile;
}

/// A checker whose first texture fills the odd cells.
Shared<Texture> Parse_Tiles()
{
    expect_open_brace();
    const Shared<Texture> odd = parse_tile();
    expect(Token_Id::Tile2);
    const Shared<Texture> even = parse_tile();
    expect_close_brace();

    TPattern pattern;
    pattern.Type = Pattern_Type::Checker;
    // The blend map lists its entries by rising value, so the texture that was read second comes
    // first, at 0.
    pattern.Map = Create_Blend_Map<Shared<Texture>>(Blend_Type::Texture, {{0, even}, {1, odd}});
    return patterned_texture(std::move(pattern));
}

Shared<Texture> Parse_Material_Map()
{
    TPattern pattern;
    Blend_Entries<Shared<Texture>> materials;
    expect_open_brace();
    parse_material_image(pattern);
    expect(Token_Id::Texture);
    // Each texture's value is its place in the list, taken before it is added: the first gets 0,
    // the second 1, the third 2. The keyword before each block is already consumed when the block
    // is read.
    do
        materials.push_back({static_cast<float>(materials.size()), parse_texture_block()});
    while (accept(Token_Id::Texture));
    expect_close_brace();

    pattern.Map = Create_Blend_Map(Blend_Type::Texture, std::move(materials));
    return patterned_texture(std::move(pattern));
}

/// A block with neither layer parts nor a pattern gives a layer that waits for a pigment.
Shared<Texture> parse_patterned_texture()
{
    if (Shared<Texture> texture = parse_tiles_or_material_map()) {
        // A patterned texture has no layer parts to set, so of the items only transformations are
        // taken here.
        while (parse_texture_item(*texture)) {
        }
        return texture;
    }

    TPattern pattern;
    // Plain marks that no pattern has been read yet. If it is still there after the call, the
    // block named none.
    pattern.Type = Pattern_Type::Plain;
    Parse_Texture_Pattern(pattern);
    if (pattern.Type != Pattern_Type::Plain)
        return patterned_texture(std::move(pattern));

    // The finish of the default texture is kept, while its normal is dropped and its pigment is
    // marked as missing.
    Shared<Texture> empty = Copy_Textures(Default_Texture);
    empty->Layers.front().Pigment.Flags.set(MISSING_FLAG);
    empty->Layers.front().Tnormal = nullptr;
    return empty;
}

bool parse_layer_part(Texture_Layer& layer)
{
    switch (Get_Token().Id) {
    case Token_Id::Pigment: parse_pigment_block(layer.Pigment); return true;
    case Token_Id::Normal: parse_normal_block(layer.Tnormal); return true;
    case Token_Id::Finish: Parse_Finish(layer.Finish); return true;
    default: Unget_Token(); return false;
    }
}

// Items take effect in the order in which they are written. A transformation moves the texture and
// the interior that the material has by then, and not a texture or an interior that comes later.
bool parse_material_item(Material& material)
{
    if (accept(Token_Id::Texture)) {
        layer_textures(material.Texture, parse_texture_block());
    } else if (accept(Token_Id::Interior)) {
        Parse_Interior(material.Interior);
    } else if (const auto item = parse_transform_item()) {
        if (material.Texture) {
            // Other owners may hold the same texture, and they must not be moved along with it.
            Unshare_Textures(material.Texture);
            Transform_Textures(*material.Texture, item->transform);
        }
        if (material.Interior)
            Transform_Interior(*material.Interior, item->transform);
    } else {
        return false;
    }
    return true;
}

/// What follows the identifier or the start of a texture block; `has_content` tells that an identifier began it.
Shared<Texture> parse_texture_items(Shared<Texture> texture, bool has_content)
{
    // Identifiers of pigments, normals and finishes are accepted here without the statement that
    // should enclose them, with a warning for each. They are looked for only ahead of the regular
    // items.
    if (texture->is_plain())
        while (const auto statement = parse_bare_identifier(texture->Layers.front())) {
            Warn_Misplaced_Keyword(current_token().Id, *statement);
            has_content = true;
        }
    while (parse_texture_item(*texture))
        has_content = true;
    // Even a lone transformation counts as content, so a pattern is read only when it is the first
    // thing in the block. The copy of the default texture is then thrown away.
    return has_content ? std::move(texture) : parse_patterned_texture();
}

/// A texture statement's body. Where `shares_alone`, an identifier that stands alone is handed over as declared, for
/// its wearer to copy before anything changes it; otherwise what is declared is copied.
Shared<Texture> parse_texture(bool shares_alone)
{
    // Textures contain textures, in tiles and material maps for example, so this function can be
    // reached from itself.
    const Nesting_Guard guard;
    if (language_version() < FIRST_VERSION_OF_CURRENT_SYNTAX)
        return Parse_Old_Texture();
    if (!accept(Token_Id::Texture_Identifier))
        return parse_texture_items(Copy_Textures(Default_Texture), false);

    Shared<Texture> declared = identifier_value<Shared<Texture>>();
    // On an object, "texture { T }" shares T, while "texture { T rotate x }" goes on to copy it.
    // The brace is only peeked at, because parse_object_texture_block still has to read it.
    if (shares_alone && peek_token() == Token_Id::Right_Brace)
        return declared;
    return parse_texture_items(Copy_Textures(declared), true);
}

} // namespace

Shared<Texture> Parse_Texture()
{
    return parse_texture(false);
}

// The result may be the declared texture itself, so it has to go through Unshare_Textures before
// it is changed.
Shared<Texture> parse_object_texture_block()
{
    expect_open_brace();
    Shared<Texture> texture = parse_texture(true);
    expect_close_brace();
    return texture;
}

void Parse_Pigment(Pigment& pigment)
{
    // The declared pigment replaces what was there and is the starting point for the items that
    // follow.
    if (accept(Token_Id::Pigment_Identifier))
        pigment = *identifier_value<Owned<Pigment>>();
    Parse_Pattern(pigment, Blend_Type::Pigment);
    // Inside a `default` block, a pigment without a pattern passes without a warning.
    if (Outside_Default && pigment.Type == Pattern_Type::None)
        Scene_Warning(1.7, "Pigment type unspecified or not 1st item.");
}

void Parse_Tnormal(Owned<Tnormal>& tnormal)
{
    if (accept(Token_Id::Normal_Identifier))
        tnormal = identifier_value<Owned<Tnormal>>();
    // Without an identifier, the items change the normal that is already there, or one that
    // ensure_normal supplies.
    Parse_Pattern(ensure_normal(tnormal));
}

Shared<Texture> parse_texture_block()
{
    expect_open_brace();
    Shared<Texture> texture = Parse_Texture();
    expect_close_brace();
    return texture;
}

void parse_pigment_block(Pigment& pigment)
{
    expect_open_brace();
    Parse_Pigment(pigment);
    expect_close_brace();
}

void parse_normal_block(Owned<Tnormal>& tnormal)
{
    expect_open_brace();
    Parse_Tnormal(tnormal);
    expect_close_brace();
}

void Parse_Material(Material& material)
{
    expect_open_brace();
    if (accept(Token_Id::Material_Identifier)) {
        const Material& declared = identifier_value<Material>();
        // The declared texture is laid over any that the material already has, whereas the
        // declared interior replaces the present one. Both are copies, so later items leave the
        // declaration alone.
        layer_textures(material.Texture, Copy_Textures(declared.Texture));
        material.Interior = Copy_Interior(declared.Interior);
    }
    while (parse_material_item(material)) {
    }
    expect_close_brace();
}

void parse_texture_shortcut(Shared<Texture>& texture)
{
    // With no texture yet, a copy of the default one is taken. Over a patterned texture this call
    // ends in the error of layer_textures, as there is no layer for the parts to go to.
    if (!texture || !texture->is_plain())
        layer_textures(texture, Copy_Textures(Default_Texture));
    // The texture may be one that parse_object_texture_block handed over as declared.
    Unshare_Textures(texture);
    while (parse_layer_part(texture->Layers.front())) {
    }
}

// The uppermost layer comes first in the list: laying B over A gives B, A, and laying C over that
// gives C, B, A. Code that changes Layers.front() thus works on the top layer. When `texture` is
// null, `top` is taken as it is and may be patterned; when `top` is null, nothing happens.
void layer_textures(Shared<Texture>& texture, Shared<Texture> top)
{
    if (!top)
        return;
    if (texture) {
        if (!texture->is_plain())
            Fatal_Error("Cannot layer over a patterned texture.\n");
        if (!top->is_plain())
            Fatal_Error("Cannot layer a patterned texture over another.\n");
        // The list of `top` is about to grow, and other owners must not see that.
        Unshare_Textures(top);
        top->Layers.insert(top->Layers.end(), texture->Layers.begin(), texture->Layers.end());
    }
    texture = std::move(top);
}

Shared<Texture> parse_tiles_or_material_map()
{
    if (accept(Token_Id::Tiles))
        return Parse_Tiles();
    return accept(Token_Id::Material_Map) ? Parse_Material_Map() : nullptr;
}

// Returns the keyword of the statement that should have enclosed the identifier, for the caller's
// warning.
std::optional<Token_Id> parse_bare_identifier(Texture_Layer& layer)
{
    switch (Get_Token().Id) {
    case Token_Id::Pigment_Identifier: layer.Pigment = *identifier_value<Owned<Pigment>>(); return Token_Id::Pigment;
    case Token_Id::Normal_Identifier: layer.Tnormal = identifier_value<Owned<Tnormal>>(); return Token_Id::Normal;
    case Token_Id::Finish_Identifier: layer.Finish = *identifier_value<Owned<Finish>>(); return Token_Id::Finish;
    default: Unget_Token(); return std::nullopt;
    }
}

bool parse_texture_item(Texture& texture)
{
    // Layer parts go to the top layer alone, but a transformation applies to the whole texture as
    // it stands at that moment.
    if (texture.is_plain() && parse_layer_part(texture.Layers.front()))
        return true;
    const auto item = parse_transform_item();
    if (item)
        Transform_Textures(texture, item->transform);
    return item.has_value();
}

Tnormal& ensure_normal(Owned<Tnormal>& tnormal)
{
    // A normal that exists is kept. Otherwise the default layer's normal is the starting point,
    // and only if that has none either is a new one made, so the reference returned is always to a
    // real object.
    if (!tnormal)
        tnormal = default_layer().Tnormal ? default_layer().Tnormal : tracked_new<Tnormal>("normal");
    return *tnormal;
}

} // namespace halcyra
