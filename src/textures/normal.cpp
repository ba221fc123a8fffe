/*
 * A shading normal is bent in one of three ways: by blending the normals of a map, by a formula
 * that belongs to the pattern type, or by the gradient of the pattern's value. Perturb_Normal is
 * the way in, and map entries call it again for their children, so nested normals are resolved
 * from the inside out. Each level returns to unit length before its parent blends it.
 */
#include "textures/normal.h"

#include "core/messages.h"
#include "textures/blend_map.h"
#include "textures/cells.h"
#include "textures/image_map.h"
#include "textures/pattern_data.h"
#include "textures/pattern_formulas.h"

namespace halcyra {
namespace {

/// The corners of a tetrahedron: they sum to zero, so that four samples give a gradient.
constexpr Vector SAMPLE_DIRECTIONS[] = {
    {0.942809041, -0.333333333, 0},
    {-0.471404521, -0.333333333, 0.816496581},
    {-0.471404521, -0.333333333, -0.816496581},
    {0, 1, 0},
};
constexpr double SAMPLE_DISTANCE = 0.02;
// For a value that rises evenly with gradient g, the four samples sum to 0.02 * 4/3 * g, and this
// makes it about -0.133 g. The minus sign leans the normal away from the rise.
constexpr double GRADIENT_GAIN = -5;
constexpr double LEAST_FACET_SIZE = 1e-6;

/// The cubic that leaves `from` and reaches `to` with their heights and slopes.
double hermite_cubic(double t, const Slope_Point& from, const Slope_Point& to)
{
    // Slopes are measured over the whole gap between two entries, as t runs from 0 to 1. Heights 0
    // and 1 with flat slopes give 0.15625 at t = 0.25 and 0.5 halfway.
    const double rise = to.height - from.height;
    const double quadratic = 3 * rise - 2 * from.slope - to.slope;
    const double cubic = from.slope + to.slope - 2 * rise;
    return from.height + t * (from.slope + t * (quadratic + t * cubic));
}

double slope_map_value(double value, std::span<const Blend_Map_Entry<Slope_Point>> map)
{
    if (map.empty())
        return value;
    const auto blend = Search_Blend_Map(value, map);
    return blend.is_single() ? blend.cur.height : hermite_cubic(blend.fraction, blend.prev, blend.cur);
}

Vector sampled_gradient(const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit)
{
    const auto slope_map = map_entries<Slope_Point>(tnormal);
    Vector sum;
    // The unwarped point is passed on, since Evaluate_TPat applies the warps itself. A height
    // common to all samples cancels out.
    for (const Vector& direction : SAMPLE_DIRECTIONS)
        sum += direction * slope_map_value(Evaluate_TPat(tnormal, point + SAMPLE_DISTANCE * direction, hit), slope_map);
    return sum * GRADIENT_GAIN;
}

Vector wave_tilt(const Tnormal& tnormal, const Vector& point)
{
    const auto sources = wave_sources();
    Vector sum;
    for (const Wave_Source& source : sources) {
        const auto [direction, height] = sample_wave(tnormal, source, point);
        sum += direction * height;
    }
    // The mean keeps the tilt from growing with the number of sources.
    return sum / static_cast<double>(sources.size());
}

Vector wrinkle_tilt(const Vector& point)
{
    Vector sum;
    // Each octave doubles the detail and halves the strength. Taking absolute values folds the
    // noise into creases, and leaves no component negative.
    for (int scale = 1; scale < 1 << WRINKLE_OCTAVES; scale *= 2)
        sum += component_abs(Vector_Noise(point * scale)) * (1.0 / scale);
    return sum;
}

Vector facet_normal(const Facets_Data& facets, const Vector& normal, const Vector& point)
{
    // With coords 0 the cells divide the space of normals, so neighbouring normals snap to one
    // shared direction; otherwise they divide the space of points. The lower bound keeps a size of
    // 0 from dividing by zero.
    const Vector base = (facets.coords == 0 ? normal : point) / std::max(facets.size, LEAST_FACET_SIZE);
    const Vector nearest = nearest_cell_points(base, facets.metric).nearest;
    if (facets.coords == 0)
        return nearest;
    const Vector tilt = Vector_Noise(nearest);
    // The part of the tilt along the normal is taken out, which is exact only for a normal of unit
    // length. The tilt is constant within a cell, so each facet comes out even.
    return normal + facets.coords * (tilt - dot(tilt, normal) * normal);
}

/// By an entry of a map, which may be empty.
Vector bent_by_child(const Vector& normal, const Owned<Tnormal>& child, const Vector& point, const Pattern_Hit* hit)
{
    return child ? Perturb_Normal(normal, *child, point, hit) : normal;
}

Vector bent_by_map(const Vector& normal, const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit)
{
    const auto blend = Search_Blend_Map(Evaluate_TPat(tnormal, point, hit), map_entries<Owned<Tnormal>>(tnormal));
    // Both entries see the same point. The Amount of this normal plays no part; those of the
    // children decide.
    const Vector child_point = Warp_Point(point, tnormal, Warp_Reach::Children);
    const Vector cur = bent_by_child(normal, blend.cur, child_point, hit);
    if (blend.is_single())
        return cur;
    // A fraction of 0.25 takes three quarters of the previous entry and one quarter of the current
    // one.
    return (1 - blend.fraction) * bent_by_child(normal, blend.prev, child_point, hit) + blend.fraction * cur;
}

/// For the types that have a formula of their own, at a warped point.
Vector bent_by_formula(const Vector& normal, const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit)
{
    const double amount = tnormal.Amount;
    switch (tnormal.Type) {
        using enum Pattern_Type;
    case Average:
        return weighted_average<Vector>(map_entries<Owned<Tnormal>>(tnormal), [&](const Owned<Tnormal>& child) {
            return bent_by_child(normal, child, point, hit);
        });
    case Bitmap: return bump_map(point, tnormal, normal, hit);
    case Facets: return facet_normal(data_of<Facets_Data>(tnormal), normalised(normal), point);
    case Waves:
    case Ripples: return normal + amount * wave_tilt(tnormal, point);
    case Wrinkles: return normal + amount * wrinkle_tilt(point);
    case Bumps: return normal + amount * Vector_Noise(point);
    case Quilted: return normal + amount * quilt_offset(tnormal, point);
    case Dents: return normal + amount * dent_depth(point) * Vector_Noise(point);
    default: Fatal_Error("Normal pattern not yet implemented.");
    }
}

Vector bent(const Vector& normal, const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit)
{
    // Average has a map of normals too, but weighs all its entries instead of choosing neighbours
    // by value, so it must go on to the formulas.
    if (tnormal.Map && tnormal.Map->Type == Blend_Type::Normal && tnormal.Type != Pattern_Type::Average)
        return bent_by_map(normal, tnormal, point, hit);
    // Relies on the order of Pattern_Type: types up to Dents have to be handled in
    // bent_by_formula, or they end in its fatal error. Only this branch warps the point
    // beforehand.
    if (tnormal.Type <= Pattern_Type::Dents)
        return bent_by_formula(normal, tnormal, Warp_Point(point, tnormal), hit);
    return normal + tnormal.Amount * sampled_gradient(tnormal, point, hit);
}

} // namespace

Vector Perturb_Normal(const Vector& normal, const Tnormal& tnormal, const Vector& point, const Pattern_Hit* hit)
{
    const Vector result = normalised(bent(normal, tnormal, point, hit));
    // The fallback is handed back as it came, so the caller's normal must already have unit
    // length.
    return is_finite(result) ? result : normal;
}

void Post_Tnormal(Tnormal& tnormal)
{
    // The flag lets a normal be posted repeatedly while its children are visited once.
    if (tnormal.Flags.has(POST_DONE_FLAG))
        return;
    if (tnormal.Type == Pattern_Type::None)
        Fatal_Error("No normal type given.");
    tnormal.Flags.set(POST_DONE_FLAG);
    for (const auto& child : map_entries<Owned<Tnormal>>(tnormal))
        if (child.item)
            Post_Tnormal(*child.item);
}

} // namespace halcyra
