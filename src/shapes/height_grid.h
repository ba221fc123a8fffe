// The heights of a height field, which all its copies share. Grid point (x, z) stands at those coordinates, with a
// height from 0 to 65535; cell (x, z) lies between it and the point (x + 1, z + 1).
#pragma once

#include "core/owners.h"
#include "core/vector.h"
#include "imagefiles/image.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace halcyra {

struct Height_Range {
    std::uint16_t lowest = 0xFFFF, highest = 0;

    void include(std::uint16_t height) { *this = {std::min(lowest, height), std::max(highest, height)}; }
};

/// How one direction of the grid is divided. The last block may hold fewer cells than the others.
struct Grid_Division {
    int cells = 0;
    int cells_per_block = 0;

    int blocks() const { return (cells - 1) / cells_per_block + 1; }
    int first_cell(int block) const { return block * cells_per_block; }
    int last_cell(int block) const { return std::min(cells, first_cell(block + 1)) - 1; }
};

struct HField_Data {
    using Packed_Normal = std::array<std::int16_t, 3>;

    Grid_Division along_x, along_z;
    Height_Range range;
    Tracked_Vector<std::uint16_t, "height field"> heights;
    Tracked_Vector<Height_Range, "height field blocks"> blocks;
    Tracked_Vector<Packed_Normal, "height field normals"> normals; ///< empty until a smooth copy is first shaded

    std::size_t place(int x, int z) const { return static_cast<std::size_t>(z) * (along_x.cells + 1) + x; }
    std::uint16_t height(int x, int z) const { return heights[place(x, z)]; }
    const Height_Range& block(int x, int z) const { return blocks[static_cast<std::size_t>(z) * along_x.blocks() + x]; }
};

/// The grid of a picture, whose top row becomes the row of greatest z.
Shared<HField_Data> Compute_HField(const Image& image);

/// The mean normal of the triangles around a grid point, about 32767 long.
Vector grid_point_normal(HField_Data& grid, int x, int z);

} // namespace halcyra
