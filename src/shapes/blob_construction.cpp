/*
 * Turns a blob's components into the elements whose fields are summed, then derives from them the
 * bounding box and, if the hierarchy flag is set, the sphere tree. The steps run in this order
 * because box and tree read the finished element list. A tree leaf refers to its element by index,
 * so the list must keep its order afterwards.
 */
#include "shapes/blob.h"

#include "core/messages.h"
#include "core/numbers.h"

namespace halcyra {
namespace {

void add_elements(Blob_Data& data, Blob_Element element)
{
    const double s = element.strength(), R2 = element.Radius2;
    if (std::abs(s) < EPSILON || R2 < EPSILON)
        Warning_Message(0, "Degenerate Blob element\n");
    // Expands s·(1 − r²/R²)² in powers of r²: s = 2 and R² = 4 give 0.125, −1 and 2.
    element.Coeffs = R2 > 0 ? std::array{s / sqr(R2), -2 * s / R2, s} : std::array{0.0, 0.0, 0.0};
    data.Elements.push_back(element);
    if (element.Type != Element_Type::Cylinder)
        return;

    // The caps are copies, so they share the cylinder's coefficients and transform.
    element.Type = Element_Type::Start_Cap;
    data.Elements.push_back(element);
    element.Type = Element_Type::End_Cap;
    element.Centre.z = element.Length;
    data.Elements.push_back(element);
}

/// The field reaches the threshold only within elements that pull it that way from zero.
void Compute_Blob_BBox(Blob& blob)
{
    const Blob_Data& data = *blob.Data;
    std::optional<Extent> extent;
    for (const Blob_Element& element : data.Elements)
        if (element.strength() > 0 || data.Threshold < 0) {
            const auto [centre, radius2] = Element_Sphere_Bounds(element);
            const Vector reach = uniform_vector(std::sqrt(radius2));
            extent = extent.value_or(Extent{});
            extent->include({centre - reach, centre + reach});
        }
    blob.BBox = Transform_BBox(extent ? make_bbox(*extent) : BBox{}, blob.Trans);
    // Away from the elements the field is 0, which already reaches a threshold of 0 or less.
    blob.Flags.set(INSIDE_EXCEEDS_BBOX_FLAG, data.Threshold <= 0);
}

void Build_Blob_Hierarchy(Blob_Data& data)
{
    Sphere_Tree leaves;
    for (const Blob_Element& element : data.Elements) {
        const auto [centre, radius2] = Element_Sphere_Bounds(element);
        leaves.push_back({centre, radius2, static_cast<std::uint32_t>(leaves.size())});
    }
    data.Tree = Build_Bounding_Sphere_Hierarchy(std::move(leaves));
}

} // namespace

Owned<Blob> Create_Blob()
{
    return tracked_new<Blob>("blob");
}

void Build_Blob_Elements(Blob& blob, std::span<const Blob_Element> components)
{
    for (const Blob_Element& component : components)
        add_elements(*blob.Data, component);
    Compute_Blob_BBox(blob);
    if (blob.Flags.has(HIERARCHY_FLAG))
        Build_Blob_Hierarchy(*blob.Data);
}

} // namespace halcyra
