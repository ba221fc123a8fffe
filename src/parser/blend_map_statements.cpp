/*
 * Reads colour maps, blend maps and the item lists of list patterns, and turns them into a
 * Blend_Map. Parse_Colour_Map and Parse_Blend_Map take either a declared map or bracketed entries
 * of a value and an item; parse_entries serves several kinds of item through a function pointer
 * that reads one of them. Parse_Blend_List reads items without values and fills the places left
 * open with defaults, so a list is as long as the pattern's default colours.
 */
#include "parser/blend_map_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/media_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

constexpr std::size_t MAX_COLOUR_MAP_ENTRIES = 255;
constexpr std::size_t MAX_BLEND_MAP_ENTRIES = 256;

/// Passes over whatever stands between an entry's value and the next number or colour.
void skip_to_colour()
{
    for (Token_Id id = Get_Token().Id; !starts_colour(id) && !starts_float(id); id = Get_Token().Id)
        if (id == Token_Id::End_Of_File)
            Expected_Token_Error(Token_Id::Colour);
    // The token that ended the search belongs to the colour, so it goes back for the caller.
    Unget_Token();
}

/// `value colour`, or the older `value value colour color colour` that gives two entries.
void parse_colour_entry(Blend_Entries<Colour>& entries)
{
    const float value = Parse_Float();
    optional_comma();
    skip_to_colour();
    if (starts_colour(peek_token())) {
        entries.push_back({value, Parse_Colour()});
        return;
    }

    // An expression of full width is the colour itself. A single number is the second value of the
    // older form, so `0.2 0.6 color A color B` gives the entries 0.2 A and 0.6 B. Other widths are
    // an error.
    const Expression_Value next = Parse_Conditional(1);
    if (next.width == Expression_Value::MAX_WIDTH) {
        entries.push_back({value, next.colour()});
        return;
    }
    if (next.width != 1)
        Fatal_Error("Illegal expression syntax in color_map.");
    entries.push_back({value, Parse_Colour()});
    expect(Token_Id::Colour);
    entries.push_back({static_cast<float>(next.components[0]), Parse_Colour()});
}

Shared<Blend_Map> parse_colour_entries()
{
    Blend_Entries<Colour> entries;
    while (accept(Token_Id::Left_Bracket)) {
        parse_colour_entry(entries);
        // Tested after the whole entry, which may have added two. Duplicates still count here.
        if (entries.size() > MAX_COLOUR_MAP_ENTRIES)
            Fatal_Error("Blend_Map too long.");
        expect(Token_Id::Right_Bracket);
    }
    if (entries.empty())
        Fatal_Error("Must have at least one color in color map.");
    // Adjoining ranges in the older form repeat their common end: `0 0.5 color A color B` and `0.5
    // 1 color B color C` give 0 A, 0.5 B, 0.5 B and 1 C, of which three remain. Only neighbours
    // are compared.
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return Create_Blend_Map(Blend_Type::Colour, std::move(entries));
}

// The items of maps, each without braces.

Owned<Pigment> default_pigment()
{
    // Makes a new pigment for each call, since Parse_Pigment changes the one it is given and the
    // default must stay as it is.
    return tracked_new<Pigment>("pigment", default_layer().Pigment);
}

Owned<Pigment> parse_pigment_item()
{
    auto pigment = default_pigment();
    Parse_Pigment(*pigment);
    return pigment;
}

Owned<Tnormal> parse_normal_item()
{
    Owned<Tnormal> tnormal;
    Parse_Tnormal(tnormal);
    return tnormal;
}

Slope_Point parse_slope_item()
{
    const auto [height, slope] = Parse_UV_Vector();
    return {height, slope};
}

template <class Item>
Shared<Blend_Map> parse_entries(Blend_Type type, Pattern_Type pattern, Item (*parse_item)())
{
    Blend_Entries<Item> entries;
    while (accept(Token_Id::Left_Bracket)) {
        // A weight left out counts as 1; patterns other than Average must give a value.
        const float value = pattern == Pattern_Type::Average ? Parse_Optional_Float(1) : Parse_Float();
        optional_comma();
        entries.push_back({value, parse_item()});
        if (entries.size() > MAX_BLEND_MAP_ENTRIES)
            Fatal_Error("Blend_Map too long");
        expect(Token_Id::Right_Bracket);
    }
    if (entries.empty())
        Fatal_Error("Must have at least one entry in map.");
    return Create_Blend_Map(type, std::move(entries));
}

Shared<Blend_Map> parse_map_body(Blend_Type type, Pattern_Type pattern)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Colour_Map_Identifier:
    case Pigment_Map_Identifier:
    case Normal_Map_Identifier:
    case Slope_Map_Identifier:
    case Texture_Map_Identifier:
    case Density_Map_Identifier:
        // Six kinds of identifier end up here, so the type stored in the map decides whether it
        // fits.
        if (identifier_value<Shared<Blend_Map>>()->Type != type)
            Fatal_Error("Wrong identifier type\n");
        return identifier_value<Shared<Blend_Map>>();
    default: Unget_Token();
    }

    switch (type) {
    case Blend_Type::Pigment: return parse_entries(type, pattern, parse_pigment_item);
    case Blend_Type::Normal: return parse_entries(type, pattern, parse_normal_item);
    case Blend_Type::Texture: return parse_entries(type, pattern, Parse_Texture);
    case Blend_Type::Density: return parse_entries(type, pattern, Parse_Media_Density);
    case Blend_Type::Slope: return parse_entries(type, pattern, parse_slope_item);
    // Colour entries have a form of their own, which Parse_Colour_Map reads.
    case Blend_Type::Colour: break;
    }
    Fatal_Error("Type not implemented yet.");
}

/// Up to `count` blocks of one keyword, and then as many fillers as are lacking.
template <class Item>
Shared<Blend_Map> parse_block_list(Blend_Type type, std::size_t count, Token_Id keyword, Item (*parse_item)(),
                                   const Item& filler)
{
    Blend_Entries<Item> entries;
    while (entries.size() < count && accept(keyword)) {
        expect_open_brace();
        // The size before the push is the index of the new entry. With a count of 3 and one block,
        // the block gets 0 and copies of the filler get 1 and 2.
        entries.push_back({static_cast<float>(entries.size()), parse_item()});
        expect_close_brace();
        optional_comma();
    }
    while (entries.size() < count)
        entries.push_back({static_cast<float>(entries.size()), filler});
    return Create_Blend_Map(type, std::move(entries));
}

Shared<Blend_Map> parse_colour_list(std::span<const Blend_Map_Entry<Colour>> defaults)
{
    Blend_Entries<Colour> entries(defaults.begin(), defaults.end());
    for (auto& entry : entries) {
        // The first token that begins no colour ends the list, and the entries from there on keep
        // their default colours.
        if (const Token_Id next = peek_token(); !starts_colour(next) && !starts_expression(next))
            break;
        entry.item = Parse_Colour();
        optional_comma();
    }
    return Create_Blend_Map(Blend_Type::Colour, std::move(entries));
}

} // namespace

Shared<Blend_Map> Parse_Colour_Map()
{
    expect_open_brace();
    auto map = accept(Token_Id::Colour_Map_Identifier) ? identifier_value<Shared<Blend_Map>>() : parse_colour_entries();
    expect_close_brace();
    return map;
}

Shared<Blend_Map> Parse_Blend_Map(Blend_Type type, Pattern_Type pattern)
{
    expect_open_brace();
    auto map = parse_map_body(type, pattern);
    expect_close_brace();
    return map;
}

Shared<Blend_Map> Parse_Blend_List(Blend_Type type, Pattern_Type pattern)
{
    // The default colours also tell how many items the pattern takes, even where the items are not
    // colours.
    const auto colours = default_colour_map(pattern);
    const std::size_t count = colours.size();
    // Without the keyword, a pigment falls through to the plain colours at the end, and its map
    // then has the type Colour.
    if (type == Blend_Type::Pigment && peek_token() == Token_Id::Pigment)
        return parse_block_list(type, count, Token_Id::Pigment, parse_pigment_item, default_pigment());
    if (type == Blend_Type::Normal && peek_token() == Token_Id::Normal)
        return parse_block_list(type, count, Token_Id::Normal, parse_normal_item, Owned(default_layer().Tnormal));
    // Needs no look ahead: without a block, the list consists of default textures.
    if (type == Blend_Type::Texture)
        return parse_block_list(type, count, Token_Id::Texture, Parse_Texture, Copy_Textures(Default_Texture));
    if (type == Blend_Type::Density)
        return parse_block_list(type, count, Token_Id::Density, Parse_Media_Density, {});
    return type == Blend_Type::Normal ? nullptr : parse_colour_list(colours);
}

} // namespace halcyra
