// Maps and the item lists of list patterns. The identifier of any kind of map holds a Shared<Blend_Map>.
#pragma once

#include "textures/blend_map.h"

namespace halcyra {

// These two read their braces.
Shared<Blend_Map> Parse_Colour_Map();

/// The entries of an Average may leave out their weight.
Shared<Blend_Map> Parse_Blend_Map(Blend_Type type, Pattern_Type pattern = Pattern_Type::None);

/// The items after `checker`, `brick` or `hexagon`; those not given are defaults. Null for a normal without items.
Shared<Blend_Map> Parse_Blend_List(Blend_Type type, Pattern_Type pattern);

} // namespace halcyra
