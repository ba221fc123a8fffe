/*
 * Carries out the operations that all objects share by calling through each object's method table.
 * A motion goes down through bounds and clips, then to the texture and interior, and last to the
 * shape itself. Bounding and inside tests recurse likewise, since a bound or clip is a full object
 * that may have bounds and clips of its own.
 */
#include "geometry/object.h"

#include "geometry/hit_search.h"
#include "textures/interior.h"
#include "textures/texture.h"

#include <algorithm>
#include <limits>

namespace halcyra {
namespace {

/// Moves an object with all that hangs on it. `move_shape` does the part that depends on the kind.
template <class Move>
void move_object(Object& object, const Transform& transform, const Move& move_shape)
{
    for (const auto& bound : object.Bound)
        move_object(*bound, transform, move_shape);
    for (const auto& clip : object.Clip)
        move_object(*clip, transform, move_shape);
    if (object.Texture && !object.Flags.has(UV_FLAG)) {
        // Other objects may hold this texture too, so the object gets its own before the motion,
        // or theirs would move with it.
        Unshare_Textures(object.Texture);
        Transform_Textures(*object.Texture, transform);
    }
    if (object.Interior)
        Transform_Interior(*object.Interior, transform);
    move_shape(object);
}

bool is_hit(const Object& object, const Ray& ray)
{
    // The temporary stack lives until the result is known, then goes back to the free list with
    // its hits unread.
    return Ray_In_Bound(ray, object.Bound) && object.Methods->All_Intersections(object, ray, *open_istack());
}

} // namespace

Object::Object(const Method_Table& methods, Bit_Set<Object_Type> type, Bit_Set<Object_Flag> flags)
    : Methods(&methods), Type(type), Flags(flags)
{
}

Object::Object(const Object& source)
    : Methods(source.Methods), Type(source.Type), Flags(source.Flags), Texture(Copy_Textures(source.Texture)),
      Interior(Copy_Interior(source.Interior)), Bound(source.Bound), Clip(source.Clip), BBox(source.BBox),
      UV_Trans(source.UV_Trans), No_Shadow_Group(source.No_Shadow_Group), Light_Group(source.Light_Group)
{
}

Object::~Object() = default;

Object* Ownership<Object>::copy(const Object& object)
{
    return object.Methods->Copy(object);
}

void Ownership<Object>::destroy(Object* object)
{
    object->Methods->Destroy(object);
}

Owned<Object> Copy_Object(const Object& object)
{
    return Owned<Object>(Ownership<Object>::copy(object));
}

void Translate_Object(Object& object, const Vector& offset, const Transform& transform)
{
    move_object(object, transform, [&](Object& shape) { shape.Methods->Translate(shape, offset, transform); });
}

void Rotate_Object(Object& object, const Vector& angles, const Transform& transform)
{
    move_object(object, transform, [&](Object& shape) { shape.Methods->Rotate(shape, angles, transform); });
}

void Scale_Object(Object& object, const Vector& factors, const Transform& transform)
{
    move_object(object, transform, [&](Object& shape) { shape.Methods->Scale(shape, factors, transform); });
}

void Transform_Object(Object& object, const Transform& transform)
{
    move_object(object, transform, [&](Object& shape) { shape.Methods->Transform(shape, transform); });
}

void Invert_Object(Object& object)
{
    object.Methods->Invert(object);
}

bool Inside_Object(const Vector& point, const Object& object)
{
    // The table's Inside leaves out the clip list, so it is tested here, each clip with its own
    // clips in turn.
    return std::ranges::all_of(object.Clip, [&](const auto& clip) { return Inside_Object(point, *clip); })
        && object.Methods->Inside(object, point);
}

bool Point_In_Clip(const Vector& point, const Object_List& clips)
{
    return std::ranges::all_of(clips, [&](const auto& clip) {
        count(Counter::Clipping_Object_Tests);
        return counted(Counter::Clipping_Object_Hits, Inside_Object(point, *clip));
    });
}

bool Ray_In_Bound(const Ray& ray, const Object_List& bounds)
{
    return std::ranges::all_of(bounds, [&](const auto& bound) {
        count(Counter::Bounding_Object_Tests);
        // A ray that starts inside may never cross the bound: going straight down from (0, -1, 0),
        // it has no hit on the plane y ≤ 0, yet stays within it. The inside test runs only after a
        // miss.
        return counted(Counter::Bounding_Object_Hits, is_hit(*bound, ray) || Inside_Object(ray.Initial, *bound));
    });
}

Istack* new_istack()
{
    // Next is null in a new stack, so open_istack leaves the free list empty when it takes this
    // one.
    return tracked_new<Istack>("istack").release();
}

std::optional<Intersection> Closest_Intersection(const Object& object, const Ray& ray)
{
    Hit_Search search(ray, std::numeric_limits<double>::infinity());
    search.test(object);
    if (!search.hit)
        return std::nullopt;
    return *search.hit;
}

} // namespace halcyra
