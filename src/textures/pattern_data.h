// The parameters of those pattern types that have some.
#pragma once

#include "imagefiles/image.h"
#include "textures/density_file.h"
#include "textures/pattern.h"
#include "textures/pattern_function.h"

#include <variant>

namespace halcyra {

struct Agate_Data {
    float turbulence_scale = 1;
};

struct Gradient_Data {
    Vector direction; ///< all that matters is which components are zero
};

struct Mandel_Data {
    std::int16_t iterations;
};

struct Spiral_Data {
    std::int16_t arms;
};

struct Brick_Data {
    /// By how much `mortar` is kept short of the width that the scene gives.
    static constexpr double MORTAR_MARGIN = 0.002;

    Vector size = {8, 3, 4.5};
    float mortar = 0.498f;
};

struct Quilted_Data {
    float control0 = 1, control1 = 1;
};

struct Facets_Data {
    double size = 0.1;
    double coords = 0; ///< 0: facets are cells of the normal's direction; else of the point, tilted by this much
    double metric = 2;
};

struct Crackle_Data {
    Vector form = {-1, 1, 0}; ///< the weights of the distances to the three nearest cell points
    double metric = 2;
    double offset = 0;
    bool solid = false;
};

/// One of the two things that the slope pattern measures: the normal's slope or the point's altitude.
struct Slope_Term {
    Vector direction = {}; ///< of unit length, or zero
    float weight = 0;
    double low = 0, range = 0; ///< what is mapped to [0, 1]; a range of 0 leaves the measure as it is
};

struct Slope_Data {
    Slope_Term slope, altitude;
};

struct Pattern_Data {
    std::variant<Agate_Data, Gradient_Data, Mandel_Data, Spiral_Data, Brick_Data, Quilted_Data, Facets_Data,
                 Crackle_Data, Slope_Data, Shared<Image>, Density_File, Function*>
        value;
};

/// The parameters of a pattern whose type has a Data.
template <class Data>
Data& data_of(const TPattern& pattern)
{
    return std::get<Data>(pattern.Data->value);
}

inline const Image& image_of(const TPattern& pattern)
{
    return *data_of<Shared<Image>>(pattern);
}

/// Gives a pattern a type without parameters, and lets go of those it had and of its quick colour.
inline void set_pattern_type(TPattern& pattern, Pattern_Type type)
{
    pattern.Type = type;
    pattern.Data = nullptr;
    pattern.Flags.clear(QUICK_COLOUR_FLAG);
}

template <class Data>
void set_pattern_type(TPattern& pattern, Pattern_Type type, Data data)
{
    set_pattern_type(pattern, type);
    pattern.Data = tracked_new<Pattern_Data>("pattern data", Pattern_Data{std::move(data)});
}

} // namespace halcyra
