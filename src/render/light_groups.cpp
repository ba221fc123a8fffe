/*
 * Turns the names of light groups into small indices through one table, and stores those indices
 * as bits in a light's set and as numbers on objects. The table has to be created before a name is
 * looked up, since its first two entries take the places of NONE_GROUP and ALL_GROUP. Lights and
 * objects keep only indices, so they do not need the table afterwards.
 */
#include "render/light_groups.h"

#include "core/messages.h"
#include "core/text.h"
#include "render/light_source.h"

#include <string>

namespace halcyra {
namespace {

/// The names, by the index of their group.
Tracked_Vector<std::string, "Light Group Table"> Light_Group_Table;

std::uint8_t group_index(std::string_view name)
{
    const auto is_named = [&](const std::string& entry) { return equal_ignoring_case(entry, name); };
    const auto index = std::ranges::find_if(Light_Group_Table, is_named) - Light_Group_Table.begin();
    // A name that is not found yields the size of the table, which is where it is appended below.
    // At 32 that would lie past the last bit of a Light_Group_Set.
    if (index == LIGHT_GROUP_CAPACITY)
        Fatal_Error("Too many Light Groups.");
    if (index == std::ssize(Light_Group_Table))
        Light_Group_Table.emplace_back(name);
    return static_cast<std::uint8_t>(index);
}

void inherit_group(Object& child, const Object& parent, std::uint8_t Object::*group, Object_Flag inversion)
{
    // An explicit "none" looks the same as no group at all, so it is overwritten too.
    if (child.*group != NONE_GROUP)
        return;
    child.*group = parent.*group;
    child.Flags.set(inversion, parent.Flags.has(inversion));
}

void hand_down_groups(Object& parent)
{
    if (!parent.Type.has(COMPOUND_OBJECT))
        return;
    for (const auto& child : static_cast<Compound&>(parent).Children) {
        inherit_group(*child, parent, &Object::Light_Group, LIGHT_GROUP_INVERTED_FLAG);
        inherit_group(*child, parent, &Object::No_Shadow_Group, NO_SHADOW_GROUP_INVERTED_FLAG);
        // Comes after the child has inherited, so that grandchildren receive the groups as well.
        hand_down_groups(*child);
    }
}

} // namespace

void Create_Light_Group_Table()
{
    Light_Group_Table = {"none", "all"};
}

void Destroy_Light_Group_Table()
{
    Light_Group_Table = decltype(Light_Group_Table){};
}

Light_Group_Reference Find_Light_Group(std::string_view name)
{
    if (name.find(',') != name.npos)
        Fatal_Error("Light Group Names can not contain commas.");
    const bool negated = name.starts_with('!');
    return {group_index(name.substr(negated ? 1 : 0)), negated};
}

void Assign_Light_Groups(Light_Source& light, std::string_view names)
{
    if (names.find('!') != names.npos)
        Fatal_Error("Can not have ! in Group names when assigning lights.\n");
    // Works from the back: "a,b,c" sets c, then b, and leaves a for the line after the loop.
    for (std::size_t comma; (comma = names.rfind(',')) != names.npos; names = names.substr(0, comma))
        light.Groups.set(group_index(names.substr(comma + 1)));
    light.Groups.set(group_index(names));
}

void Propagate_Light_Groups(Object& object)
{
    if (object.Light_Group == NONE_GROUP)
        object.Light_Group = ALL_GROUP;
    hand_down_groups(object);
}

} // namespace halcyra
