/*
 * Makes light sources behave as objects and works out how much of their light reaches a point.
 * Intersection, inside, normal and UV calls are passed on to the light's first child, its visible
 * shape, and a light without one is never hit. Motions move the light's own points and axes
 * together with that shape. For shading, the beam's form gives a factor first, which fading with
 * distance then scales. The beam formulas rely on Direction having unit length, which
 * Aim_Light_Source provides.
 */
#include "render/light_source.h"

#include "geometry/shape.h"

namespace halcyra {
namespace {

/// Rises smoothly from 0 at `low` to 1 at `high`.
double soft_edge(double low, double high, double value)
{
    if (value < low)
        return 0;
    // Where `low` equals `high`, as with a light's default Radius and Falloff, one of the two
    // tests returns, and the division by zero below is not reached.
    if (value >= high)
        return 1;
    return smooth_step((value - low) / (high - low));
}

double spot_attenuation(const Light_Source& light, const Line& light_ray)
{
    // The ray runs towards the light and Direction away from it, hence the minus sign: on the axis
    // the cosine is 1.
    const double cosine = -dot(light_ray.Direction, light.Direction);
    if (cosine <= 0)
        return 0;
    // These are cosines, so the hot spot has the larger one. With Falloff 0.5 and Radius 0.9, a
    // cosine of 0.7 lies halfway up the edge. A Radius of 0 drops the edge, and Falloff with it.
    const double edge = light.Radius > 0 ? soft_edge(light.Falloff, light.Radius, cosine) : 1;
    return edge > 0 ? std::pow(cosine, light.Tightness) * edge : 0;
}

double cylinder_attenuation(const Light_Source& light, const Line& light_ray)
{
    const Vector offset = light_ray.Initial - light.Center;
    const double along_axis = dot(offset, light.Direction);
    // Taking away the part of the offset along the axis leaves the perpendicular part, whose
    // length is the distance from the axis.
    const double from_axis = length(offset - along_axis * light.Direction);
    // Points behind the light get nothing. A Falloff of 0 also returns here, before anything is
    // divided by it.
    if (along_axis <= 0 || from_axis >= light.Falloff)
        return 0;
    const double centrality = 1 - from_axis / light.Falloff;
    const double edge = light.Radius > 0 ? soft_edge(1 - light.Radius / light.Falloff, 1, centrality) : 1;
    return std::pow(centrality, light.Tightness) * edge;
}

double beam_attenuation(const Light_Source& light, const Line& light_ray)
{
    switch (light.Light_Kind) {
    case Light_Type::Spotlight: return spot_attenuation(light, light_ray);
    case Light_Type::Cylinder: return cylinder_attenuation(light, light_ray);
    default: return 1;
    }
}

Object* looks_like(const Light_Source& light)
{
    // Null when the light has no shape, which each caller has to check for.
    return light.Children.empty() ? nullptr : light.Children.front().get();
}

bool All_Light_Source_Intersections(const Light_Source& light, const Ray& ray, Istack& hits)
{
    const Object* const shape = looks_like(light);
    return shape && Ray_In_Bound(ray, shape->Bound) && shape->Methods->All_Intersections(*shape, ray, hits);
}

bool Inside_Light_Source(const Light_Source& light, const Vector& point)
{
    const Object* const shape = looks_like(light);
    return shape && Inside_Object(point, *shape);
}

Vector Light_Source_Normal(const Light_Source& light, const Intersection& hit)
{
    const Object* const shape = looks_like(light);
    return shape ? shape->Methods->Normal(*shape, hit) : Vector{};
}

UV_Vect Light_Source_UVCoord(const Light_Source& light, const Intersection& hit)
{
    const Object* const shape = looks_like(light);
    return shape ? shape->Methods->UVCoord(*shape, hit) : UV_Vect{};
}

/// Unlike every other motion, this one leaves Projected_Through where it is.
void Translate_Light_Source(Light_Source& light, const Vector& offset, const Transform& transform)
{
    light.Center += offset;
    light.Point_At += offset;
    if (Object* const shape = looks_like(light))
        Translate_Object(*shape, offset, transform);
}

void Transform_Light_Source(Light_Source& light, const Transform& transform)
{
    light.Center = transform_point(light.Center, transform);
    light.Point_At = transform_point(light.Point_At, transform);
    light.Area_Axis1 = transform_direction(light.Area_Axis1, transform);
    light.Area_Axis2 = transform_direction(light.Area_Axis2, transform);
    // Aimed anew because a scaling transform changes the length of the direction.
    Aim_Light_Source(light, transform_direction(light.Direction, transform));
    if (Object* const shape = looks_like(light))
        Transform_Object(*shape, transform);
    if (light.Projected_Through)
        Transform_Object(*light.Projected_Through, transform);
}

void Invert_Light_Source(Light_Source& light)
{
    if (Object* const shape = looks_like(light))
        Invert_Object(*shape);
}

constexpr Shape_Methods<Light_Source> LIGHT_SOURCE_METHODS{
    .All_Intersections = All_Light_Source_Intersections,
    .Inside = Inside_Light_Source,
    .Normal = Light_Source_Normal,
    .UVCoord = Light_Source_UVCoord,
    .Translate = Translate_Light_Source,
    .Transform = Transform_Light_Source,
    .Invert = Invert_Light_Source,
};

} // namespace

constinit const Method_Table Light_Source_Methods = method_table<LIGHT_SOURCE_METHODS>();

Light_Source::Light_Source()
    : Compound(Light_Source_Methods, {LIGHT_SOURCE_OBJECT, COMPOUND_OBJECT, PATCH_OBJECT}, {NO_SHADOW_FLAG})
{
    // A light's Groups start out with the bit of ALL_GROUP set, so casts_shadow is false for this
    // object whatever the light. Its shape inherits the group if it names none when groups are
    // propagated.
    No_Shadow_Group = ALL_GROUP;
}

Owned<Light_Source> Create_Light_Source()
{
    return tracked_new<Light_Source>("light_source");
}

void Aim_Light_Source(Light_Source& light, const Vector& direction)
{
    light.Direction = length(direction) > EPSILON ? normalised(direction) : direction;
}

double Light_Attenuation(const Light_Source& light, const Line& light_ray, double distance)
{
    const double beam = beam_attenuation(light, light_ray);
    // Fading is 1 at Fade_Distance and nears 2 close to the light. With distance 10 and power 2, a
    // point 30 away gets 2 / (1 + 9) = 0.2. A power or distance of 0 turns fading off.
    if (beam > 0 && light.Fade_Power > 0 && std::abs(light.Fade_Distance) > EPSILON)
        return beam * 2 / (1 + std::pow(distance / light.Fade_Distance, light.Fade_Power));
    return beam;
}

} // namespace halcyra
