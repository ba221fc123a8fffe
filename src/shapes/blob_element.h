// The sources of a blob's field. Within its radius R an element of strength s adds s·(1 − r²/R²)², where r is the
// distance from its centre or its axis.
#pragma once

#include "geometry/intersection.h"
#include "geometry/multitextured.h"
#include "geometry/ray.h"

#include <optional>

namespace halcyra {

/// A cylinder runs along z from 0 to its Length. With the half spheres on its two ends it makes a capsule.
enum class Element_Type { Sphere, Cylinder, Start_Cap, End_Cap };

struct Blob_Element {
    Element_Type Type = Element_Type::Sphere;
    int Texture_Index = Multitextured::NO_TEXTURE;
    Vector Centre = {};
    double Length = 0;
    double Radius2 = 0;
    std::array<double, 3> Coeffs = {}; ///< of r⁴, r² and 1; the last is the strength
    Shared<Transform> Trans = {};      ///< from its own space into the blob's; a plain sphere has none

    double strength() const { return Coeffs[2]; }
};

/// Highest power first.
using Quartic = std::array<double, 5>;

// All points and lines are in the blob's space.

double Element_Density(const Blob_Element& element, const Vector& point);

/// Points from a high field to a low one; half as long as the gradient.
Vector Element_Gradient(const Blob_Element& element, const Vector& point);

/// Where a line of unit direction is within the element's reach. An end nearer than `min_depth` counts as 0.
std::optional<Depth_Span> Element_Span(const Blob_Element& element, const Line& line, double min_depth);

/// The element's density along a line, as a polynomial in the depth.
Quartic element_quartic(const Blob_Element& element, const Line& line);

struct Element_Bounds {
    Vector Centre;
    double Radius2;
};

Element_Bounds Element_Sphere_Bounds(const Blob_Element& element);

} // namespace halcyra
