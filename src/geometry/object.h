// The header that every scene object begins with, and the operations that work on any object through it.
#pragma once

#include "core/bit_set.h"
#include "core/counters.h"
#include "core/owners.h"
#include "core/transform.h"
#include "geometry/bounding_box.h"
#include "geometry/intersection.h"
#include "geometry/ray.h"

#include <cstdint>
#include <optional>

namespace halcyra {

struct Hull;
struct Interior;
struct Object;
struct Texture;

/// What a kind of object is and accepts.
enum Object_Type : std::uint32_t {
    PATCH_OBJECT = 0x1,           ///< has no inside
    TEXTURED_OBJECT = 0x2,        ///< it, or a child, was given a texture
    COMPOUND_OBJECT = 0x4,        ///< is a Compound
    STURM_OK_OBJECT = 0x8,        ///< accepts `sturm`
    WATER_LEVEL_OK_OBJECT = 0x10, ///< accepts `water_level`
    LIGHT_SOURCE_OBJECT = 0x20,   ///< is a Light_Source
    SMOOTH_OK_OBJECT = 0x80,      ///< accepts `smooth`
    CHILD_OBJECT = 0x100,         ///< part of a CSG object, so it must report every hit and not just the nearest
    HIERARCHY_OK_OBJECT = 0x400,  ///< accepts `hierarchy`
    LIGHTS_ONLY_OBJECT = 0x800,   ///< a CSG object of nothing but light sources
};

enum Object_Flag : std::uint32_t {
    NO_SHADOW_FLAG = 0x1,
    CLOSED_FLAG = 0x2,         ///< has its caps
    INVERTED_FLAG = 0x4,       ///< inside and outside are swapped
    SMOOTHED_FLAG = 0x8,       ///< normals are interpolated
    CYLINDER_FLAG = 0x10,      ///< the cone record is a cylinder
    DEGENERATE_FLAG = 0x20,    ///< is never hit
    STURM_FLAG = 0x40,         ///< roots are found by Sturm sequences
    OPAQUE_FLAG = 0x80,        ///< its textures let no light through
    MULTITEXTURE_FLAG = 0x100, ///< its components or triangles have textures of their own
    INFINITE_FLAG = 0x200,     ///< too large for the finite part of the bounding tree
    HIERARCHY_FLAG = 0x400,    ///< builds a bounding hierarchy of its own
    HOLLOW_FLAG = 0x800,
    HOLLOW_SET_FLAG = 0x1000, ///< `hollow` was given, so a CSG parent leaves it alone
    UV_FLAG = 0x2000,         ///< its textures follow the uv coordinates and do not move with it
    NO_SHADOW_GROUP_INVERTED_FLAG = 0x4000,
    LIGHT_GROUP_INVERTED_FLAG = 0x8000,
    DOUBLE_ILLUMINATE_FLAG = 0x10000,
    BOUND_IS_CLIP_FLAG = 0x20000,       ///< the scene linked Bound and Clip: they are equal, and neither may grow
    INSIDE_EXCEEDS_BBOX_FLAG = 0x40000, ///< its box holds its surface, but not all of its inside
};

/// One of the textures that are blended at a hit.
struct Weighted_Texture {
    const Texture* texture;
    double weight;
};

using Weighted_Textures = Tracked_Vector<Weighted_Texture, "texture list">;

/// The operations of one kind of object; its address tells the kind. A shape fills one with method_table (shape.h).
struct Method_Table {
    /// Pushes every hit that lies in the kind's depth window and passes the clip list; true when there was one.
    bool (*All_Intersections)(const Object&, const Ray&, Istack&);
    /// Hands the same hits to `nearest`, which keeps the one that the search for the nearest hit picks; true when
    /// there was a hit.
    bool (*Nearest_Intersection)(const Object&, const Ray&, Nearest_Hit& nearest);
    /// Hands the same hits to `between`, which notes whether one lies in its range.
    bool (*Hits_Between)(const Object&, const Ray&, Hit_Between& between);
    /// Honours inversion, but not the clip list.
    bool (*Inside)(const Object&, const Vector& point);
    /// Of unit length, in world space.
    Vector (*Normal)(const Object&, const Intersection&);
    UV_Vect (*UVCoord)(const Object&, const Intersection&);
    Object* (*Copy)(const Object&);
    // These four move the shape and its BBox, and nothing else. The Transform is the same motion as the Vector.
    void (*Translate)(Object&, const Vector&, const halcyra::Transform&);
    void (*Rotate)(Object&, const Vector&, const halcyra::Transform&);
    void (*Scale)(Object&, const Vector&, const halcyra::Transform&);
    void (*Transform)(Object&, const halcyra::Transform&);
    void (*Invert)(Object&);
    void (*Destroy)(Object*);
    /// Appends the textures that apply at a hit. Asked only of an object with MULTITEXTURE_FLAG.
    void (*Collect_Textures)(const Object&, const Intersection&, Weighted_Textures&);
    /// Where an image of map type 8 is read. Null for every kind whose UVCoord serves for that too.
    UV_Vect (*Image_Coordinates)(const Intersection&);
    /// Where All_Intersections counts its tests, under the kind's name in the statistics; null for a kind that counts
    /// none.
    Test_Counters* Counters;
    /// Whether the kind hands its hits to Nearest_Intersection and Hits_Between one by one, rather than on a stack of
    /// all of them: a search that needs less than every hit then spares the rest.
    bool Hits_One_By_One;
    /// Corners that hold the object more tightly than its bounding box: a triangle's own, or those of a box that turns
    /// with the object. Null for a kind whose bounding box is as tight as it gets.
    Hull (*Tight_Hull)(const Object&);
};

/// An Owned<Object> holds an object of any kind, and copies and destroys the whole of it.
template <>
struct Ownership<Object> {
    static Object* copy(const Object& object);
    static void destroy(Object* object);
};

using Object_List = Tracked_Vector<Owned<Object>, "object list">;

struct Object {
    const Method_Table* Methods;
    Bit_Set<Object_Type> Type;
    Bit_Set<Object_Flag> Flags;
    Shared<halcyra::Texture> Texture;
    Shared<halcyra::Interior> Interior;
    Object_List Bound; ///< a ray that misses one of these misses the object
    Object_List Clip;  ///< only what lies inside all of these is there
    halcyra::BBox BBox = HUGE_BBOX;
    Owned<Transform> UV_Trans; ///< all that the scene has done to the object; null when it has not moved
    std::uint8_t No_Shadow_Group = 0;
    std::uint8_t Light_Group = 0;

    Object& operator=(const Object&) = delete;

protected:
    explicit Object(const Method_Table& methods, Bit_Set<Object_Type> type = {}, Bit_Set<Object_Flag> flags = {});
    /// The copy gets a texture and an interior of its own, since they will move with it.
    Object(const Object& source);
    ~Object();
};

/// An object with others inside it: a CSG object, or a light source with its `looks_like`.
struct Compound : Object {
    Object_List Children;

protected:
    using Object::Object;
};

/// Whether the object's box may narrow that of another which it bounds, clips or intersects.
inline bool bbox_holds_inside(const Object& object)
{
    return !object.Flags.has(INVERTED_FLAG) && !object.Flags.has(INSIDE_EXCEEDS_BBOX_FLAG);
}

Owned<Object> Copy_Object(const Object& object);

// These move an object with its bounds, clips, textures and interior. UV_Trans is the parser's to compose.
void Translate_Object(Object& object, const Vector& offset, const Transform& transform);
void Rotate_Object(Object& object, const Vector& angles, const Transform& transform);
void Scale_Object(Object& object, const Vector& factors, const Transform& transform);
void Transform_Object(Object& object, const Transform& transform);

void Invert_Object(Object& object);

/// Inside the object and inside all of its clipping objects.
bool Inside_Object(const Vector& point, const Object& object);

bool Point_In_Clip(const Vector& point, const Object_List& clips);

/// True when the ray hits, or starts inside, every bounding object.
bool Ray_In_Bound(const Ray& ray, const Object_List& bounds);

std::optional<Intersection> Closest_Intersection(const Object& object, const Ray& ray);

} // namespace halcyra
