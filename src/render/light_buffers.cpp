#include "render/light_buffers.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "geometry/triangle.h"
#include "render/frame.h"
#include "render/light_source.h"
#include "render/view_pyramid.h"

#include <cfloat>

namespace halcyra {
namespace {

/// A face spans this many units to either side of its centre.
constexpr double FACE_SCALE = 32000;

/// Units added around each rectangle, against rounding.
constexpr double FACE_MARGIN = 2;

/// The faces are numbered +x, −x, +y, −y, +z, −z. An offset from the light in a face's own space, where z is the depth.
Vector to_face_space(const Vector& offset, int face)
{
    const double sign = face % 2 == 0 ? 1 : -1;
    switch (face / 2) {
    case X: return {offset.y, offset.z, sign * offset.x};
    case Y: return {offset.x, offset.z, sign * offset.y};
    default: return {offset.x, offset.y, sign * offset.z};
    }
}

/// Of a point; the sum with a margin of 0 would only turn -0 into 0.
Grid_Coordinate face_coordinate(double slope)
{
    return to_integer<Grid_Coordinate>(slope * FACE_SCALE);
}

/// Of a rectangle's edge.
Grid_Coordinate face_coordinate(double slope, double margin)
{
    return to_integer<Grid_Coordinate>(slope * FACE_SCALE + margin);
}

Grid_Range face_range(const Closed_Range& slopes)
{
    return {face_coordinate(slopes.low, -FACE_MARGIN), face_coordinate(slopes.high, FACE_MARGIN)};
}

/// What a light sees through one face of its cube.
struct Face_View {
    const Light_Source& light;
    int face;

    Vector seen(const Vector& point) const { return to_face_space(point - light.Center, face); }

    /// False for a box behind the face, or beside the pyramid even where the box reaches deepest.
    bool may_see(const BBox_Tree_Node& node) const
    {
        const Vector lower = seen(node.BBox.lower()), upper = seen(node.BBox.upper());
        const double depth = std::max(lower.z, upper.z);
        return node.Infinite || (depth > 0 && std::max({lower.x, -upper.x, lower.y, -upper.y}) <= depth);
    }

    /// The code of the least depth of the box, that of its face nearest the light, rounded down.
    Depth_Code nearest(const BBox_Tree_Node& leaf) const
    {
        if (leaf.Infinite)
            return LEAST_DEPTH_CODE;
        const double depth = std::min(seen(leaf.BBox.lower()).z, seen(leaf.BBox.upper()).z);
        const auto rounded = static_cast<float>(std::clamp<double>(depth, -FLT_MAX, FLT_MAX));
        return depth_code_below(rounded > depth ? std::nextafter(rounded, -FLT_MAX) : rounded);
    }

    std::optional<Rectangle> project(const BBox_Tree_Node& leaf) const
    {
        const Object& object = scene_tree.object(leaf);
        if (!illuminates(light, object)
            && in_light_group(light, object.No_Shadow_Group, object.Flags.has(NO_SHADOW_GROUP_INVERTED_FLAG)))
            return std::nullopt;
        if (leaf.Infinite)
            return Rectangle{};

        Hull hull = object_hull(object);
        for (Vector& corner : hull)
            corner = seen(corner);
        const auto silhouette = project_hull(hull);
        if (!silhouette)
            return std::nullopt;
        return Rectangle{face_range(silhouette->x), face_range(silhouette->y)};
    }
};

} // namespace

void Create_Light_Buffers()
{
    if (!options.quality_flags.has(QUALITY_SHADOWS) || !run_state.bounding)
        run_state.light_buffer = false;
    if (!run_state.light_buffer)
        return;

    Status_Message("\nCreating light buffers");
    for (Light_Source* light : frame.light_sources) {
        if (!has_light_buffer(*light))
            continue;
        Status_Message(".");
        for (int face = 0; face < std::ssize(light->Light_Trees); ++face)
            light->Light_Trees[face] = project_scene_tree(Face_View{*light, face});
    }
}

bool has_light_buffer(const Light_Source& light)
{
    return run_state.light_buffer && !light.Area_Light && !light.Parallel
        && (light.Light_Kind == Light_Type::Point || light.Light_Kind == Light_Type::Spotlight);
}

void Intersect_Light_Tree(Hit_Search& search, Light_Source& light)
{
    const Vector outwards = -search.ray.Direction;
    const Axis axis = dominant_axis(outwards);
    const int face = 2 * axis + (outwards[axis] > 0 ? 0 : 1);
    const Vector point = to_face_space(outwards, face);
    // The ray runs towards the light, so that no point of it lies deeper than its start: a box wholly deeper than that
    // is one that it cannot enter. A box passed over lies deeper by a code's step, a 128th of the depth, which is far
    // more than the rounding of a box test.
    const Depth_Code reach = depth_code_above(search.ray.Initial[axis] - light.Center[axis]);
    intersect_projection_tree(search, light.Light_Trees[face],
                              {face_coordinate(point.x / point.z), face_coordinate(point.y / point.z), reach},
                              {Counter::Light_Buffer_Tests, Counter::Light_Buffer_Hits});
}

} // namespace halcyra
