/*
 * Empties the shared scratch lists for reuse, or replaces them to free their memory.
 */
#include "shapes/shape_scratch.h"

#include "functions/isosurface.h"

namespace halcyra {

Shape_Scratch shape_scratch;

void Shape_Scratch::reset()
{
    rings.clear();
    passages.clear();
    blob_spans.met.clear();
    blob_spans.Intervals.clear();
    Reset_Root_Search_Memories();
}

void Shape_Scratch::release()
{
    // Clearing would keep the capacity; a fresh list drops it.
    rings = Ring_List{};
    passages = Passage_List{};
    blob_spans = Blob_Spans{};
    Release_Root_Search_Memories();
}

} // namespace halcyra
