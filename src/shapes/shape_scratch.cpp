#include "shapes/shape_scratch.h"

#include "functions/isosurface.h"

namespace halcyra {

Shape_Scratch shape_scratch;

void Shape_Scratch::reset()
{
    rings.clear();
    passages.clear();
    Reset_Root_Search_Memories();
}

void Shape_Scratch::release()
{
    rings = Ring_List{};
    passages = Passage_List{};
    Release_Root_Search_Memories();
}

} // namespace halcyra
