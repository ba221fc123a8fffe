// Ordered lists that turn a pattern's value into a colour, a pigment, a normal, a texture or a height.
#pragma once

#include "textures/texture.h"

#include <span>
#include <variant>

namespace halcyra {

/// What a map holds. The first four also name the statements in which a pattern may stand.
enum class Blend_Type : std::uint8_t { Pigment, Normal, Texture, Density, Colour, Slope };

/// A point of a slope map's curve.
struct Slope_Point {
    double height = 0, slope = 0;
};

template <class Item>
struct Blend_Map_Entry {
    float value = 0; ///< in an average, the weight
    Item item;

    bool operator==(const Blend_Map_Entry&) const = default;
};

template <class Item>
using Blend_Entries = Tracked_Vector<Blend_Map_Entry<Item>, "blend map entry">;

/// Has at least one entry. A density is a Pigment. A list pattern may have null for a normal or density not given.
struct Blend_Map {
    Blend_Type Type;
    std::variant<Blend_Entries<Colour>, Blend_Entries<Owned<Pigment>>, Blend_Entries<Owned<Tnormal>>,
                 Blend_Entries<Shared<Texture>>, Blend_Entries<Slope_Point>>
        Entries;
    int Depth = 1; ///< of the maps that lie within one another from here
};

/// Takes a filled map. Declarations can pile maps up without end, so too deep a one is a fatal error.
Shared<Blend_Map> share_blend_map(Blend_Map map);

template <class Item>
Shared<Blend_Map> Create_Blend_Map(Blend_Type type, Blend_Entries<Item> entries)
{
    return share_blend_map({type, std::move(entries)});
}

/// The entries of a pattern's map; none when it has no map, or one of other items.
template <class Item>
std::span<const Blend_Map_Entry<Item>> map_entries(const TPattern& pattern)
{
    if (pattern.Map)
        if (const auto* const entries = std::get_if<Blend_Entries<Item>>(&pattern.Map->Entries))
            return *entries;
    return {};
}

/// The two items around a value, to be mixed as prev + fraction × (cur - prev).
template <class Item>
struct Blend {
    const Item& prev;
    const Item& cur;
    double fraction = 0;

    /// The value lies on an entry or beyond the map's ends: `cur` is all there is.
    bool is_single() const { return &prev == &cur; }
};

template <class Item>
Blend<Item> Search_Blend_Map(double value, std::span<const Blend_Map_Entry<Item>> entries)
{
    if (value >= entries.back().value)
        return {entries.back().item, entries.back().item};
    std::size_t index = 0;
    while (index + 1 < entries.size() && value > entries[index].value)
        ++index;
    const auto& cur = entries[index];
    if (index == 0 || value == cur.value)
        return {cur.item, cur.item};
    const auto& prev = entries[index - 1];
    return {prev.item, cur.item, (value - prev.value) / (double{cur.value} - prev.value)};
}

/// Σ weight × evaluate(item) / Σ weight, for a Result that is a Colour or a Vector. Weights that cancel give zero.
template <class Result, class Item, class Evaluate>
Result weighted_average(std::span<const Blend_Map_Entry<Item>> entries, const Evaluate& evaluate)
{
    Result sum;
    double total = 0;
    for (const auto& [weight, item] : entries) {
        sum += evaluate(item) * weight;
        total += weight;
    }
    return total == 0 ? Result{} : sum / total;
}

/// The colours that a pigment of this type has when the scene gives it no map.
std::span<const Blend_Map_Entry<Colour>> default_colour_map(Pattern_Type type);

} // namespace halcyra
