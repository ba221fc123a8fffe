/*
 * Finds a pigment's colour at a point, and prepares parsed pigments for that. A patterned pigment
 * is evaluated to a value, the value selects one or two map entries, and these are colours to be
 * mixed or child pigments to be computed recursively. Children get a point warped for them, not
 * the one that the parent's pattern saw. Post_Pigment walks the same tree once beforehand, rejects
 * missing parts and records in the flags whether light may pass.
 */
#include "textures/pigment.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "textures/blend_map.h"
#include "textures/image_map.h"
#include "textures/pattern_data.h"

namespace halcyra {
namespace {

Colour mixed(const Colour& prev, const Colour& cur, double fraction)
{
    return prev + (cur - prev) * fraction;
}

Colour average_pigments(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit)
{
    // Warping for children stops at a reset marker, so the parent's warps beyond it do not reach
    // them.
    const Vector child_point = Warp_Point(point, pigment, Warp_Reach::Children);
    return weighted_average<Colour>(map_entries<Owned<Pigment>>(pigment), [&](const Owned<Pigment>& child) {
        return Compute_Pigment(*child, child_point, hit).colour;
    });
}

Pigment_Sample blend_pigments(const Blend<Owned<Pigment>>& blend, const Vector& point, const Pattern_Hit* hit)
{
    const Pigment_Sample cur = Compute_Pigment(*blend.cur, point, hit);
    // A single entry needs no mixing, which saves computing a second pigment that may itself be a
    // deep tree.
    if (blend.is_single())
        return cur;
    const Pigment_Sample prev = Compute_Pigment(*blend.prev, point, hit);
    // One entry with a colour is enough for the blend to count as found; only when both miss is it
    // not.
    return {mixed(prev.colour, cur.colour, blend.fraction), prev.found || cur.found};
}

Pigment_Sample look_up_map(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit)
{
    const double value = Evaluate_TPat(pigment, point, hit);
    if (const auto children = map_entries<Owned<Pigment>>(pigment); !children.empty())
        return blend_pigments(Search_Blend_Map(value, children), Warp_Point(point, pigment, Warp_Reach::Children), hit);

    // A pigment without any map falls back on the standard colours of its pattern type.
    const auto blend =
        Search_Blend_Map(value, pigment.Map ? map_entries<Colour>(pigment) : default_colour_map(pigment.Type));
    return {blend.is_single() ? blend.cur : mixed(blend.prev, blend.cur, blend.fraction)};
}

bool passes_light(const Colour& colour)
{
    // Either component is enough, and a negative one counts as well.
    return std::abs(colour.filter) > EPSILON || std::abs(colour.transmit) > EPSILON;
}

/// Finishes the pigments in a pigment's map. True when some entry lets light through.
bool post_map(const Pigment& pigment)
{
    const auto children = map_entries<Owned<Pigment>>(pigment);
    if (pigment.Type == Pattern_Type::Average && children.empty())
        Fatal_Error("Missing pigment_map in average pigment");

    bool passes = std::ranges::any_of(map_entries<Colour>(pigment), passes_light, &Blend_Map_Entry<Colour>::item);
    for (const auto& child : children) {
        if (!child.item)
            Fatal_Error("Missing pigment");
        // The |= must not become ||, which would stop calling Post_Pigment after the first child
        // that lets light through and leave the others unfinished.
        passes |= Post_Pigment(*child.item);
    }
    return passes;
}

} // namespace

Pigment_Sample compute_patterned_pigment(const Pigment& pigment, const Vector& point, const Pattern_Hit* hit)
{
    switch (pigment.Type) {
    case Pattern_Type::None: return {};
    case Pattern_Type::Average: return {average_pigments(pigment, point, hit)};
    case Pattern_Type::Bitmap: return image_map(Warp_Point(point, pigment), pigment, hit);
    default: return look_up_map(pigment, point, hit);
    }
}

bool Post_Pigment(Pigment& pigment)
{
    if (pigment.Flags.has(MISSING_FLAG))
        Fatal_Error("Missing pigment");
    // A pigment may be reached by several routes, because copies share their map. Later calls
    // return the stored answer.
    if (pigment.Flags.has(POST_DONE_FLAG))
        return pigment.Flags.has(HAS_FILTER_FLAG);
    pigment.Flags.set(POST_DONE_FLAG);

    // This comes before the tests of the type, so that the pigment is finished as a plain one. The
    // solid colour is kept, and the pattern's parameters are dropped.
    if (pigment.Flags.has(QUICK_COLOUR_FLAG))
        set_pattern_type(pigment, Pattern_Type::Plain);
    if (pigment.Type == Pattern_Type::None) {
        pigment.Type = Pattern_Type::Plain;
        pigment.Solid_Colour = {};
        Warning_Message(1.5, "No pigment type given.\n");
    }

    // An image is searched for transparency once, when it is read, and not for every object that wears it.
    if (pigment.Type == Pattern_Type::Plain) {
        // A single colour is the same at every point, so the warps would have no effect.
        pigment.Warps = Warp_List();
        pigment.Flags.set(HAS_FILTER_FLAG, passes_light(pigment.Solid_Colour));
    } else if (pigment.Type != Pattern_Type::Bitmap) {
        pigment.Flags.set(HAS_FILTER_FLAG, post_map(pigment));
    }
    return pigment.Flags.has(HAS_FILTER_FLAG);
}

Pigment gradient_pigment(Shared<Blend_Map> colour_map)
{
    Pigment pigment;
    // Only x is non-zero, so the map repeats with each unit of x and is mirrored at 0. The map is
    // shared with its other holders, not copied.
    set_pattern_type(pigment, Pattern_Type::Gradient, Gradient_Data{{1, 0, 0}});
    pigment.Map = std::move(colour_map);
    return pigment;
}

} // namespace halcyra
