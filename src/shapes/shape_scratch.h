// The lists that a blob, a sphere sweep, a lathe or a surface of revolution fills for the ray in hand and reads back
// before the next ray. No test of one ray waits on the test of another, so one list of each serves every object of the
// frame. The isosurfaces' memories from ray to ray are reset and released with them.
#pragma once

#include "shapes/blob.h"
#include "shapes/bounding_cylinders.h"
#include "shapes/sphere_sweep.h"

namespace halcyra {

class Shape_Scratch {
public:
    using Ring_List = Tracked_Vector<BCyl_Hit, "lathe intersection list">;
    using Passage_List = Tracked_Vector<Sweep_Passage, "sphere sweep intersection list">;

    /// The elements that a line meets in a blob, and the ends of their spans.
    struct Blob_Spans {
        Tracked_Vector<Met_Element, "blob intervals"> met;
        Tracked_Vector<Blob_Span_Event, "blob intervals"> Intervals;
    };

    /// The rings that a line meets, emptied for a new ray.
    Ring_List& rings_for_new_ray()
    {
        rings.clear();
        return rings;
    }

    /// A sweep's passages, emptied for a new ray.
    Passage_List& passages_for_new_ray()
    {
        passages.clear();
        return passages;
    }

    /// A blob's elements and spans, emptied for a new ray.
    Blob_Spans& blob_spans_for_new_ray()
    {
        blob_spans.met.clear();
        blob_spans.Intervals.clear();
        return blob_spans;
    }

    /// Empties every list, their room kept for the frame's rays, and makes the isosurfaces' root searches forget
    /// what they learnt.
    void reset();

    /// Gives back the room of the lists and of what the root searches learn, at the end of the frame.
    void release();

private:
    Ring_List rings;
    Passage_List passages;
    Blob_Spans blob_spans;
};

/// The frame's scratch: emptied before its first ray, released with the frame.
extern Shape_Scratch shape_scratch;

} // namespace halcyra
