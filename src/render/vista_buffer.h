// The vista buffer: the scene's bounding tree projected onto the screen, so that a camera ray meets only the objects
// that cover its pixel.
#pragma once

#include "geometry/hit_search.h"

namespace halcyra {

/// Switches the option off for a camera whose rays it cannot foresee.
void Create_Vista_Buffer();
void Destroy_Vista_Buffer();

/// Outlines each object's rectangle on the display, when Draw_Vistas is on.
void Draw_Vista_Buffer();

/// Forgets the tree's pruned tiles.
void Reset_Vista_Tiles();

/// Selects the row of the queries that follow. The tree is pruned for each tile of it when a ray first gets there.
void Select_Vista_Row(int row);

/// Whether the buffer can tell which objects a camera ray meets: where it is on, and once a row is selected. The
/// preview passes select none, and the pretrace also looks beyond the screen.
bool Vista_Buffer_Answers();

/// Searches along a camera ray in a column of the selected row, where the buffer answers.
void Intersect_Vista_Tree(Hit_Search& search, int column);

} // namespace halcyra
