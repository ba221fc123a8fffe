// The two ways to find the mean colour over a pixel.
#pragma once

#include "core/colour.h"
#include "core/owners.h"
#include "core/vector.h"

#include <cstdint>

namespace halcyra {

/// Whether two neighbouring samples differ enough to look between them.
bool needs_antialiasing(const Colour& a, const Colour& b);

/// The mean of a pixel's own sample and a grid of more around it.
Colour supersample_pixel(const Colour& own_sample, int x, int y);

/// Samples the corners of pixels, and of their quarters where those differ. All samples lie on one lattice over the
/// picture, so that pixels taken row by row from the left share those on their edges.
class Adaptive_Sampler {
public:
    Adaptive_Sampler();

    struct Result {
        Colour colour;
        bool subdivided;
    };

    Result sample_pixel(int x, int y, bool may_subdivide);

private:
    struct Sample {
        std::int64_t position = -1; ///< on the lattice, of the colour that the entry holds
        Colour colour;
    };

    Result subdivide_block(int column, int row, int size, bool may_subdivide);
    const Colour& corner(int column, int row);

    int steps;                  ///< of the lattice across a pixel
    std::int64_t lattice_width; ///< in samples
    int pixel_x = 0, pixel_y = 0;
    Tracked_Vector<Sample, "row buffer"> edge_rows; ///< the lattice rows above and below the row of pixels
    Tracked_Vector<Sample, "block buffer"> block;   ///< the rows between them, for the width of one pixel
};

} // namespace halcyra
