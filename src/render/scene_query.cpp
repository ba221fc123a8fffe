/*
 * Chooses at run time how a ray searches the scene, with camera rays trying the vista buffer
 * before the general search, and clears or frees the storage those searches share.
 */
#include "render/scene_query.h"

#include "render/light_source.h"
#include "render/vista_buffer.h"
#include "shapes/shape_scratch.h"

namespace halcyra {

void Reset_Search_Caches()
{
    Reset_Vista_Tiles();
    for (Light_Source* light : frame.light_sources) {
        light->Shadows.reset();
        for (Projection_Tree& face : light->Light_Trees)
            face.reset_tile_tops();
    }
    shape_scratch.reset();
    queue_overflow.reset();
    inner_overflow.reset();
}

// Leaves the vista tiles and the lights' state alone; only the next reset clears those.
void Release_Search_Caches()
{
    shape_scratch.release();
    queue_overflow.release();
    inner_overflow.release();
    destroy_istacks();
}

void Find_Nearest_Hit(Hit_Search& search)
{
    // Without bounding no object is skipped, so each ray costs one test per object.
    if (run_state.bounding)
        Intersect_BBox_Tree(search);
    else
        for (const auto& object : frame.objects)
            search.test(*object);
}

void Find_Nearest_Camera_Hit(Hit_Search& search, int column)
{
    // Only the column is passed on, so Select_Vista_Row must already have been called for the row.
    if (Vista_Buffer_Answers())
        Intersect_Vista_Tree(search, column);
    else
        Find_Nearest_Hit(search);
}

} // namespace halcyra
