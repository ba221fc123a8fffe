// What the program counts while it renders, for the statistics report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace halcyra {

enum class Counter {
    Pixels,
    Samples,
    Rays,
    Rays_Saved,
    Reflected_Rays,
    Refracted_Rays,
    Transmitted_Rays,
    Total_Internal_Reflections,
    Noise_Calls,
    DNoise_Calls,
    Media_Samples,
    Media_Intervals,
    Roots_Tested,
    Roots_Eliminated,
    Istack_Overflows,

    // Tests, and those of them that succeeded
    // clang-format off
    Bicubic_Patch_Tests,      Bicubic_Patch_Hits,
    Bezier_Patch_Tests,       Bezier_Patch_Hits,
    Blob_Tests,               Blob_Hits,
    Blob_Component_Tests,     Blob_Component_Hits,
    Blob_Bound_Tests,         Blob_Bound_Hits,
    Box_Tests,                Box_Hits,
    Cone_Tests,               Cone_Hits,
    CSG_Intersection_Tests,   CSG_Intersection_Hits,
    CSG_Merge_Tests,          CSG_Merge_Hits,
    CSG_Union_Tests,          CSG_Union_Hits,
    Disc_Tests,               Disc_Hits,
    Fractal_Tests,            Fractal_Hits,
    HField_Tests,             HField_Hits,
    HField_Box_Tests,         HField_Box_Hits,
    HField_Triangle_Tests,    HField_Triangle_Hits,
    HField_Block_Tests,       HField_Block_Hits,
    HField_Cell_Tests,        HField_Cell_Hits,
    Lathe_Tests,              Lathe_Hits,
    Lathe_Bound_Tests,        Lathe_Bound_Hits,
    Mesh_Tests,               Mesh_Hits,
    Plane_Tests,              Plane_Hits,
    Polygon_Tests,            Polygon_Hits,
    Prism_Tests,              Prism_Hits,
    Prism_Bound_Tests,        Prism_Bound_Hits,
    Quadric_Tests,            Quadric_Hits,
    Poly_Tests,               Poly_Hits,
    Sphere_Tests,             Sphere_Hits,
    Superellipsoid_Tests,     Superellipsoid_Hits,
    Sor_Tests,                Sor_Hits,
    Sor_Bound_Tests,          Sor_Bound_Hits,
    Torus_Tests,              Torus_Hits,
    Torus_Bound_Tests,        Torus_Bound_Hits,
    Triangle_Tests,           Triangle_Hits,
    TrueType_Tests,           TrueType_Hits,
    Isosurface_Bound_Tests,   Isosurface_Bound_Hits,
    Isosurface_Tests,         Isosurface_Hits,
    Isosurface_Cache_Tests,   Isosurface_Cache_Hits,
    Parametric_Box_Tests,     Parametric_Box_Hits,
    Parametric_Tests,         Parametric_Hits,
    Bounding_Object_Tests,    Bounding_Object_Hits,
    Clipping_Object_Tests,    Clipping_Object_Hits,
    Bounding_Box_Tests,       Bounding_Box_Hits,
    Light_Buffer_Tests,       Light_Buffer_Hits,
    Vista_Buffer_Tests,       Vista_Buffer_Hits,
    Shadow_Ray_Tests,         Shadow_Ray_Hits,
    // clang-format on

    Count
};

struct Statistics {
    std::array<std::uint64_t, static_cast<std::size_t>(Counter::Count)> counters{};

    std::uint64_t& operator[](Counter counter) { return counters[static_cast<std::size_t>(counter)]; }
    std::uint64_t operator[](Counter counter) const { return counters[static_cast<std::size_t>(counter)]; }
};

/// The counters of the frame being rendered.
inline Statistics frame_statistics;

inline void count(Counter counter, std::uint64_t amount = 1)
{
    frame_statistics[counter] += amount;
}

/// Counts a success and passes the outcome on: `return counted(Counter::Box_Hits, found);`.
inline bool counted(Counter counter, bool success)
{
    count(counter, success);
    return success;
}

} // namespace halcyra
