#pragma once

#include "geometry/object.h"
#include "shapes/height_grid.h"

namespace halcyra {

extern const Method_Table HField_Methods;

/// A surface of two triangles to each cell of a grid of heights. All that lies under it is inside, without end, but it
/// has neither sides nor a bottom.
struct HField : Object {
    Transform Trans; ///< from the grid's coordinates
    Extent box;      ///< in those coordinates; its floor cuts off what lies under water
    Shared<HField_Data> Data;

    HField()
        : Object(HField_Methods, {WATER_LEVEL_OK_OBJECT, SMOOTH_OK_OBJECT, HIERARCHY_OK_OBJECT},
                 {HIERARCHY_FLAG, INSIDE_EXCEEDS_BBOX_FLAG})
    {
    }
};

/// The field of a picture, within the unit cube.
Owned<HField> Create_HField(const Image& image);

/// The level is a fraction of the unit cube's height.
void set_water_level(HField& field, double level);

} // namespace halcyra
