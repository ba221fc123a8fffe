// The surface on which the fields of several elements add up to a threshold.
#pragma once

#include "shapes/blob_element.h"
#include "shapes/sphere_tree.h"

#include <cstdint>
#include <span>

namespace halcyra {

extern const Method_Table Blob_Methods;

struct Blob_Data {
    double Threshold = 1;
    Tracked_Vector<Blob_Element, "blob data"> Elements;
    Sphere_Tree Tree; ///< empty without `hierarchy`
};

struct Blob : Multitextured {
    Owned<Transform> Trans;
    Shared<Blob_Data> Data = tracked_share<Blob_Data>("blob data");

    Blob() : Multitextured(Blob_Methods, {STURM_OK_OBJECT, HIERARCHY_OK_OBJECT}, {HIERARCHY_FLAG}) {}
};

Owned<Blob> Create_Blob();

/// Makes the elements, the box and the tree, after the object modifiers. Of a component's Coeffs only the strength is
/// set, and a cylinder has no caps yet.
void Build_Blob_Elements(Blob& blob, std::span<const Blob_Element> components);

/// An element that the ray in hand passes through.
struct Met_Element {
    const Blob_Element* element;
    Quartic Polynomial; ///< set when the ray enters it
};

/// Where the ray in hand enters or leaves the span of a met element.
struct Blob_Span_Event {
    double Depth;
    std::uint32_t met; ///< which of the met elements
    bool is_entry;
};

} // namespace halcyra
