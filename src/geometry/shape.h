// What the source file of a shape is built from: the things that all shapes do alike, and the way to a Method_Table.
#pragma once

#include "core/counters.h"
#include "core/numbers.h"
#include "geometry/object.h"

#include <concepts>
#include <type_traits>

namespace halcyra {

/// Reports a hit unless the clip list of its object cuts it away. Shapes call it for every hit they find. `Hits` is an
/// Istack, a Nearest_Hit where only the nearest hit is sought, or a Hit_Between where only whether there is one in a
/// range counts.
template <class Hits>
[[gnu::always_inline]] inline bool push_unless_clipped(Hits& hits, const Intersection& hit)
{
    if (!hit.Object->Clip.empty() && !Point_In_Clip(hit.IPoint, hit.Object->Clip))
        return false;
    if constexpr (std::is_same_v<Hits, Istack>)
        push_istack(hits, hit);
    else
        hits.push(hit);
    return true;
}

/// A clipped object's hit for the search for the nearest hit.
template <class Hits, Hit_Record... Notes>
[[gnu::noinline, gnu::cold]] bool push_clipped(Hits& hits, const Object& object, const Ray& ray, double depth,
                                               const Notes&... notes)
{
    return push_unless_clipped(hits, {.Depth = depth, .IPoint = ray.at(depth), .Object = &object, .Notes = {notes...}});
}

/// The same for a hit that is no more than a depth along the ray, with what its shape notes of it. Unless the clip
/// list needs it, the point of a hit that is not kept is never worked out.
template <class Hits, Hit_Record... Notes>
requires(sizeof...(Notes) <= 1)
    [[gnu::always_inline]] inline bool push_unless_clipped(Hits& hits, const Object& object, const Ray& ray,
                                                           double depth, const Notes&... notes)
{
    if constexpr (std::is_same_v<Hits, Istack>) {
        return push_unless_clipped(hits,
                                   {.Depth = depth, .IPoint = ray.at(depth), .Object = &object, .Notes = {notes...}});
    } else {
        if (!object.Clip.empty())
            return push_clipped(hits, object, ray, depth, notes...);
        if constexpr (std::is_same_v<Hits, Hit_Between>)
            hits.note(depth);
        else if (hits.takes(depth))
            hits.keep() = {.Depth = depth, .IPoint = ray.at(depth), .Object = &object, .Notes = {notes...}};
        return true;
    }
}

/// Reports the depths that lie in a window, in their order; true when any was reported.
template <class Hits, class Depths, class Window>
[[gnu::noinline, gnu::flatten]] bool push_depths(Hits& hits, const Object& object, const Ray& ray, const Depths& depths,
                                                 const Window& window)
{
    bool found = false;
    for (const double depth : depths)
        found |= window.contains(depth) && push_unless_clipped(hits, object, ray, depth);
    return found;
}

/// A line of unit direction in the space of a shape that may have no transform.
inline Unit_Line to_unit_object_space(const Line& line, const Owned<Transform>& transform)
{
    return transform ? to_unit_object_space(line, *transform) : Unit_Line{line, 1};
}

/// The answer of an inside test, given whether the point lies in the shape as it was before any inversion.
inline bool unless_inverted(const Object& object, bool inside)
{
    return inside != object.Flags.has(INVERTED_FLAG);
}

/// A gradient as a unit normal; the x axis at a point where the surface has none, such as the tip of a cone.
inline Vector unit_normal_along(const Vector& gradient)
{
    const double size = length(gradient);
    return size > 0 ? gradient / size : Vector{1, 0, 0};
}

/// The unit normal in the world for a normal in an object's own space.
inline Vector world_normal(const Vector& normal, const Transform& transform)
{
    return unit_normal_along(transform_normal(normal, transform));
}

/// The same for a unit normal of a shape that may have no transform.
inline Vector world_normal(const Vector& normal, const Owned<Transform>& transform)
{
    return transform ? world_normal(normal, *transform) : normal;
}

/// The box of a shape without end: that of its first clipping object, or else the huge box.
inline BBox first_clip_bbox(const Object& object)
{
    return !object.Clip.empty() && bbox_holds_inside(*object.Clip.front()) ? object.Clip.front()->BBox : HUGE_BBOX;
}

// Operations that many kinds share. Each serves as it stands in a Shape_Methods.

template <class Shape>
bool never_inside(const Shape&, const Vector&)
{
    return false;
}

template <class Shape>
UV_Vect Default_UVCoord(const Shape&, const Intersection& hit)
{
    return {hit.IPoint.x, hit.IPoint.y};
}

/// Translate, Rotate or Scale for a kind that treats them like any other transform.
template <class Shape>
void move_by_transform(Shape& shape, const Vector&, const Transform& transform)
{
    shape.Methods->Transform(shape, transform);
}

/// Transform for a kind that lives in a space of its own, placed by its `Trans`.
template <auto Compute_BBox, class Shape>
void compose_transform(Shape& shape, const Transform& transform)
{
    Combine_Transforms(shape.Trans, transform);
    Compute_BBox(shape);
}

template <class Shape>
void toggle_inversion(Shape& shape)
{
    shape.Flags.toggle(INVERTED_FLAG);
}

template <class Shape>
void ignore_inversion(Shape&)
{
}

template <class Shape>
void no_textures_of_parts(const Shape&, const Intersection&, Weighted_Textures&)
{
}

/// An operation that a kind may leave out. Whether it was given is known to the compiler, which cannot always compare
/// the address of a function with null.
template <class Operation>
struct Optional_Operation {
    constexpr Optional_Operation() = default;
    constexpr Optional_Operation(Operation function) : operation(function), given(true) {}

    Operation operation = nullptr;
    bool given = false;
};

/// How a kind reports its hits: one function, from which the Method_Table makes the report on a stack, the one to a
/// Nearest_Hit and the one to a Hit_Between.
template <class Shape>
struct Hit_Report {
    using On_Stack = bool (*)(const Shape&, const Ray&, Istack&);
    using To_Nearest = bool (*)(const Shape&, const Ray&, Nearest_Hit&);
    using To_Between = bool (*)(const Shape&, const Ray&, Hit_Between&);

    /// A report written for any of the three, such as a generic lambda: each is handed the hits one by one.
    template <class Report>
    requires std::convertible_to<Report, To_Nearest> && std::convertible_to<Report, To_Between>
    constexpr Hit_Report(Report report) : on_stack(report), to_nearest(report), to_between(report), one_by_one(true) {}

    /// A report written for a stack: the other two are handed what it pushed.
    constexpr Hit_Report(On_Stack report) : on_stack(report) {}

    On_Stack on_stack;
    To_Nearest to_nearest = nullptr;
    To_Between to_between = nullptr;
    bool one_by_one = false;
};

/// The operations of a kind in terms of its own record. Copying and destroying are the compiler's.
template <class Shape>
struct Shape_Methods {
    using Record = Shape;

    /// The kind's one report of its hits, to a stack, a Nearest_Hit and a Hit_Between alike.
    Hit_Report<Shape> All_Intersections;
    bool (*Inside)(const Shape&, const Vector&);
    Vector (*Normal)(const Shape&, const Intersection&);
    UV_Vect (*UVCoord)(const Shape&, const Intersection&) = Default_UVCoord<Shape>;
    void (*Translate)(Shape&, const Vector&, const halcyra::Transform&) = move_by_transform<Shape>;
    void (*Rotate)(Shape&, const Vector&, const halcyra::Transform&) = move_by_transform<Shape>;
    void (*Scale)(Shape&, const Vector&, const halcyra::Transform&) = move_by_transform<Shape>;
    void (*Transform)(Shape&, const halcyra::Transform&);
    void (*Invert)(Shape&) = toggle_inversion<Shape>;
    void (*Collect_Textures)(const Shape&, const Intersection&, Weighted_Textures&) = no_textures_of_parts<Shape>;
    UV_Vect (*Image_Coordinates)(const Intersection&) = nullptr;
    Test_Counters* Counters = nullptr;
    Optional_Operation<Hull (*)(const Shape&)> Tight_Hull = {};
};

/// An operation on a Shape as an operation on an Object: the one place where an object is cast to its kind.
template <class Shape, auto Operation, class Result, class Header, class... Arguments>
Result on_shape(Header& object, Arguments... arguments)
{
    using Record = std::conditional_t<std::is_const_v<Header>, const Shape, Shape>;
    return Operation(static_cast<Record&>(object), arguments...);
}

/// An operation that a kind may leave out as an operation on an Object, or null for a kind that has none.
template <class Shape, class On_Object, auto OPERATION, bool GIVEN>
constexpr On_Object optional_on_shape()
{
    if constexpr (GIVEN)
        return on_shape<Shape, OPERATION>;
    else
        return nullptr;
}

/// The hits of a kind that reports on a stack, for another receiver, which takes what it asks from the whole stack. A
/// search for the nearest hit lends the stack, and keeps the one that holds its best hit.
template <auto ON_STACK, class Shape, class Hits>
bool from_stack(const Shape& shape, const Ray& ray, Hits& hits)
{
    if constexpr (std::is_same_v<Hits, Nearest_Hit>) {
        if (!ON_STACK(shape, ray, hits.stack()))
            return false;
        hits.take_stack();
    } else {
        const Open_Istack stack = open_istack();
        if (!ON_STACK(shape, ray, *stack))
            return false;
        hits.take_stack(*stack);
    }
    return true;
}

/// A kind's report to a receiver other than a stack, as an operation on an Object.
template <class Shape, class Hits, auto ONE_BY_ONE_FORM, bool ONE_BY_ONE, auto ON_STACK>
constexpr auto report_to()
{
    using On_Object = bool (*)(const Object&, const Ray&, Hits&);
    if constexpr (ONE_BY_ONE)
        return On_Object{on_shape<Shape, ONE_BY_ONE_FORM>};
    else
        return On_Object{on_shape<Shape, from_stack<ON_STACK, Shape, Hits>>};
}

/// The Method_Table for a constant Shape_Methods.
template <const auto& METHODS>
constexpr Method_Table method_table()
{
    using Shape = typename std::remove_cvref_t<decltype(METHODS)>::Record;
    return {
        on_shape<Shape, METHODS.All_Intersections.on_stack>,
        report_to<Shape, Nearest_Hit, METHODS.All_Intersections.to_nearest, METHODS.All_Intersections.one_by_one,
                  METHODS.All_Intersections.on_stack>(),
        report_to<Shape, Hit_Between, METHODS.All_Intersections.to_between, METHODS.All_Intersections.one_by_one,
                  METHODS.All_Intersections.on_stack>(),
        on_shape<Shape, METHODS.Inside>,
        on_shape<Shape, METHODS.Normal>,
        on_shape<Shape, METHODS.UVCoord>,
        [](const Object& object) -> Object* { return Ownership<Shape>::copy(static_cast<const Shape&>(object)); },
        on_shape<Shape, METHODS.Translate>,
        on_shape<Shape, METHODS.Rotate>,
        on_shape<Shape, METHODS.Scale>,
        on_shape<Shape, METHODS.Transform>,
        on_shape<Shape, METHODS.Invert>,
        [](Object* object) { Ownership<Shape>::destroy(static_cast<Shape*>(object)); },
        on_shape<Shape, METHODS.Collect_Textures>,
        METHODS.Image_Coordinates,
        METHODS.Counters,
        METHODS.All_Intersections.one_by_one,
        optional_on_shape<Shape, decltype(Method_Table::Tight_Hull), METHODS.Tight_Hull.operation,
                          METHODS.Tight_Hull.given>(),
    };
}

} // namespace halcyra
