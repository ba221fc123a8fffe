#pragma once

#include "core/transform.h"
#include "core/vector.h"

#include <algorithm>
#include <array>
#include <span>

namespace halcyra {

struct Interior;

/// The geometry of a ray: the points Initial + depth · Direction.
struct Line {
    Vector Initial;
    Vector Direction;

    Vector at(double depth) const { return Initial + depth * Direction; }
};

/// The depths between which a line is inside something.
struct Depth_Span {
    double entry, exit;
};

constexpr int RAY_INTERIOR_CAPACITY = 100;

/// A ray in the scene: a line of unit direction, and the interiors that it is inside, the innermost on top.
/// Only the live entries of that stack are ever initialised or copied.
struct Ray : Line {
    int Index = -1; ///< of the top entry
    /// Whether the ray tests a lit point for shadow, which a shape may answer with a hit that is not the first.
    bool Shadow_Shortcuts = false;
    std::array<const Interior*, RAY_INTERIOR_CAPACITY> Interiors;

    Ray(const Vector& initial, const Vector& direction) : Line{initial, direction} {}

    /// A ray that starts inside whatever `parent` is inside.
    Ray(const Vector& initial, const Vector& direction, const Ray& parent)
        : Line{initial, direction}, Index(parent.Index)
    {
        std::ranges::copy(parent.interiors(), Interiors.begin());
    }

    Ray(const Ray& other) : Ray(other.Initial, other.Direction, other) { Shadow_Shortcuts = other.Shadow_Shortcuts; }
    Ray& operator=(const Ray&) = delete;

    std::span<const Interior* const> interiors() const { return std::span(Interiors).first(Index + 1); }
};

/// A line in an object's own space. Its direction is not normalised, so depths along it are world depths.
inline Line to_object_space(const Line& line, const Transform& transform)
{
    return {inverse_transform_point(line.Initial, transform), inverse_transform_direction(line.Direction, transform)};
}

/// The same for a shape that may have no transform.
inline Line to_object_space(const Line& line, const Owned<Transform>& transform)
{
    return transform ? to_object_space(line, *transform) : line;
}

inline Vector to_object_space(const Vector& point, const Owned<Transform>& transform)
{
    return transform ? inverse_transform_point(point, *transform) : point;
}

/// A line of unit direction in an object's own space. The world depth of a distance along it is distance / stretch.
struct Unit_Line : Line {
    double stretch;
};

inline Unit_Line to_unit_object_space(const Line& line, const Transform& transform)
{
    const Line local = to_object_space(line, transform);
    const double stretch = length(local.Direction);
    return {{local.Initial, local.Direction / stretch}, stretch};
}

} // namespace halcyra
