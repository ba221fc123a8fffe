// Lights. They are objects, so that they can be placed, copied and grouped like any other.
#pragma once

#include "core/colour.h"
#include "geometry/object.h"
#include "render/light_groups.h"
#include "render/projection_tree.h"

namespace halcyra {

extern const Method_Table Light_Source_Methods;

enum class Light_Type { Point, Spotlight, Shadowless, Cylinder };

/// What the shadow tests of a light keep from one ray to the next during a frame.
struct Shadow_Cache {
    /// The opaque object that last blocked the light, the likeliest to block the next ray too; null until one has.
    const Object* blocker = nullptr;

    void reset() { blocker = nullptr; }
};

/// Its one child, if it has any, is what it looks like.
struct Light_Source : Compound {
    Colour Light_Colour{1, 1, 1};
    Vector Direction; ///< of unit length, from Center to Point_At
    Vector Center;
    Vector Point_At{0, 0, 1};
    Vector Area_Axis1{0, 0, 1};
    Vector Area_Axis2{0, 1, 0};
    double Tightness = 10;
    double Radius = 0.35;  ///< of the hot spot: a spotlight holds the cosine of an angle, a cylinder light a distance
    double Falloff = 0.35; ///< of the beam's edge, likewise
    double Fade_Distance = 0;
    double Fade_Power = 0;
    Light_Type Light_Kind = Light_Type::Point;
    bool Area_Light = false;
    bool Area_Jitter = false;
    bool Parallel = false;
    int Area_Size1 = 0, Area_Size2 = 0;
    int Adaptive = 100; ///< an area light is subdivided this often, whatever its samples show
    bool Media_Attenuation = false;
    bool Media_Interaction = true;
    Owned<Object> Projected_Through;
    Light_Group_Set Groups{1U << ALL_GROUP};
    std::array<Projection_Tree, 6> Light_Trees; ///< its light buffer, by the faces of a cube around it

    Shadow_Cache Shadows;

    Light_Source();
};

Owned<Light_Source> Create_Light_Source();

/// Sets Direction along a vector of any length. One that is all but zero is kept as it is.
void Aim_Light_Source(Light_Source& light, const Vector& direction);

/// The share of the light that its beam and its fading leave at the start of `light_ray`, `distance` away.
double Light_Attenuation(const Light_Source& light, const Line& light_ray, double distance);

/// Whether the light is in the group, or with `negated` whether it is not.
inline bool in_light_group(const Light_Source& light, std::uint8_t group, bool negated)
{
    return light.Groups[group] != negated;
}

inline bool illuminates(const Light_Source& light, const Object& object)
{
    return in_light_group(light, object.Light_Group, object.Flags.has(LIGHT_GROUP_INVERTED_FLAG));
}

inline bool casts_shadow(const Object& object, const Light_Source& light)
{
    return !in_light_group(light, object.No_Shadow_Group, object.Flags.has(NO_SHADOW_GROUP_INVERTED_FLAG))
        && illuminates(light, object);
}

} // namespace halcyra
