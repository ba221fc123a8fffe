// A box of voxels that fills the unit cube.
#pragma once

#include "core/owners.h"
#include "core/vector.h"

#include <array>
#include <cstdint>
#include <string>

namespace halcyra {

struct Density_File_Data {
    std::array<int, 3> size;
    Tracked_Vector<std::uint8_t, "media density file data"> voxels; ///< x varies fastest, z slowest
};

/// The scene gives it by number; with a number that has no name the density is 0.
enum class Voxel_Interpolation : int { Nearest = 0, Trilinear = 1 };

struct Density_File {
    Shared<Density_File_Data> data;
    Voxel_Interpolation interpolation = Voxel_Interpolation::Nearest;
};

/// The file holds three big-endian 16-bit sizes and then a byte for each voxel.
Density_File Read_Density_File(const std::string& name);

/// In [0, 1]; 0 outside the unit cube.
double density_file_pattern(const Vector& point, const Density_File& file);

} // namespace halcyra
