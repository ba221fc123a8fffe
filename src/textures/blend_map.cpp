/*
 * Wraps filled maps for sharing, with a limit on their nesting, and supplies the colours for
 * pigments without a map. The depth of a new map comes from the depths already stored in the maps
 * directly inside it, so inner maps must be shared first and no deep walk is needed.
 */
#include "textures/blend_map.h"

#include "core/messages.h"

namespace halcyra {
namespace {

using Entry = Blend_Map_Entry<Colour>;

constexpr Colour BLACK{0, 0, 0}, WHITE{1, 1, 1}, RED{1, 0, 0}, GREEN{0, 1, 0}, BLUE{0, 0, 1};
constexpr Colour CYAN{0, 1, 1}, MAGENTA{1, 0, 1}, YELLOW{1, 1, 0};

constexpr Entry GREY_MAP[] = {{0, BLACK}, {1, WHITE}};
// Two entries at one value make a hard edge: up to 0.4 is white, just above it green, with no
// mixing between them.
constexpr Entry BOZO_MAP[] = {{0.4f, WHITE}, {0.4f, GREEN}, {0.6f, GREEN}, {0.6f, BLUE}, {0.8f, BLUE}, {0.8f, RED}};
constexpr Entry WOOD_MAP[] = {{0.6f, {0.666f, 0.312f, 0.2f}}, {0.6f, {0.4f, 0.1333f, 0.066f}}};
constexpr Entry MANDEL_MAP[] = {{0.001f, BLACK}, {0.001f, CYAN}, {0.012f, YELLOW}, {0.015f, MAGENTA}, {0.1f, CYAN}};
constexpr Entry AGATE_MAP[] = {
    {0, WHITE},
    {0.5f, {0.95f, 0.75f, 0.5f}},
    {0.5f, {0.9f, 0.7f, 0.5f}},
    {0.6f, {0.9f, 0.7f, 0.4f}},
    {0.6f, {1, 0.7f, 0.4f}},
    {1, {0.6f, 0.3f, 0}},
};
constexpr Entry RADIAL_MAP[] = {{0, CYAN}, {0.333f, YELLOW}, {0.666f, MAGENTA}, {1, CYAN}};
constexpr Entry MARBLE_MAP[] = {{0, {0.9f, 0.8f, 0.8f}}, {0.9f, {0.9f, 0.08f, 0.08f}}, {0.9f, BLACK}};
constexpr Entry BRICK_MAP[] = {{0, {0.5f, 0.5f, 0.5f}}, {1, {0.6f, 0.15f, 0.15f}}};
// The values 0, 1 and 2 each meet an entry exactly and so give a pure colour.
constexpr Entry HEXAGON_MAP[] = {{0, BLUE}, {1, GREEN}, {2, RED}};
constexpr Entry CHECKER_MAP[] = {{0, BLUE}, {1, GREEN}};

/// Maps are finished, evaluated and freed by recursion.
constexpr int MAX_MAP_DEPTH = 1000;

// Catches items without maps, such as colours. A new item type that can hold a map needs its own
// overload, or it counts as 0 here.
int depth_within(const auto&)
{
    return 0;
}

template <class Pattern>
int depth_within(const Owned<Pattern>& pattern)
{
    return pattern && pattern->Map ? pattern->Map->Depth : 0;
}

// Unlike a pattern, a texture entry must not be null.
int depth_within(const Shared<Texture>& texture)
{
    return depth_within(texture->Pattern);
}

} // namespace

// A plain colour map has depth 1; a pigment map with such a map inside gets 1 + 1 = 2.
Shared<Blend_Map> share_blend_map(Blend_Map map)
{
    const auto measure = [&](const auto& entries) {
        for (const auto& entry : entries)
            map.Depth = std::max(map.Depth, 1 + depth_within(entry.item));
    };
    std::visit(measure, map.Entries);
    // Depth 1000 still passes; 1001 is fatal.
    if (map.Depth > MAX_MAP_DEPTH)
        Fatal_Error("Maps are nested too deeply.");
    return tracked_share<Blend_Map>("blend map", std::move(map));
}

std::span<const Blend_Map_Entry<Colour>> default_colour_map(Pattern_Type type)
{
    switch (type) {
        using enum Pattern_Type;
    case Bozo: return BOZO_MAP;
    case Wood: return WOOD_MAP;
    case Mandel: return MANDEL_MAP;
    case Agate: return AGATE_MAP;
    case Radial: return RADIAL_MAP;
    case Marble: return MARBLE_MAP;
    case Brick: return BRICK_MAP;
    case Hexagon: return HEXAGON_MAP;
    case Checker: return CHECKER_MAP;
    default: return GREY_MAP;
    }
}

} // namespace halcyra
