// Named groups of lights, which decide what a light shines on and what casts a shadow for it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace halcyra {

struct Light_Source;
struct Object;

constexpr std::size_t LIGHT_GROUP_CAPACITY = 32;
using Light_Group_Set = std::bitset<LIGHT_GROUP_CAPACITY>;

constexpr std::uint8_t NONE_GROUP = 0; ///< holds no light; on an object or a medium it also means "not given"
constexpr std::uint8_t ALL_GROUP = 1;  ///< holds every light

struct Light_Group_Reference {
    std::uint8_t index;
    bool negated; ///< the name began with '!': the lights outside the group are meant
};

// The table of names is needed only while a scene is parsed.
void Create_Light_Group_Table();
void Destroy_Light_Group_Table();

/// Case is ignored, and a name not met before starts a new group.
Light_Group_Reference Find_Light_Group(std::string_view name);

/// Puts the light into each group of a list of names that commas separate.
void Assign_Light_Groups(Light_Source& light, std::string_view names);

/// Gives an object without a light group all lights, and hands its groups down to the children that name none.
void Propagate_Light_Groups(Object& object);

} // namespace halcyra
