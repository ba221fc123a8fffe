/*
 * Loads a voxel file and samples it as a density over the unit cube. Reading takes the three sizes
 * first, since their product tells how many bytes follow. Sampling rejects points outside the
 * cube, then turns the rest into voxel places for a nearest or trilinear lookup; both read through
 * density_at, which clamps at the upper end only.
 */
#include "textures/density_file.h"

#include "core/byte_reader.h"
#include "core/library_files.h"
#include "core/numbers.h"

namespace halcyra {
namespace {

using Voxel_Place = std::array<int, 3>;

/// A place beyond the last voxel of an axis counts as the last.
double density_at(const Density_File_Data& data, const Voxel_Place& place)
{
    // With sizes (4, 3, 2), place (1, 2, 1) runs through 1, then 1 × 3 + 2 = 5, then 5 × 4 + 1 =
    // 21. Places must not be negative.
    std::size_t index = 0;
    for (const Axis axis : {Z, Y, X})
        index = index * data.size[axis] + std::min(place[axis], data.size[axis] - 1);
    return data.voxels[index] / 255.0;
}

/// Each voxel fills its share of the cube.
double nearest_density(const Density_File_Data& data, const Vector& point)
{
    Voxel_Place place;
    for (const Axis axis : AXES)
        place[axis] = to_integer(point[axis] * data.size[axis]);
    return density_at(data, place);
}

/// The outermost voxels lie on the cube's faces.
double trilinear_density(const Density_File_Data& data, const Vector& point)
{
    Voxel_Place low;
    Vector fraction;
    for (const Axis axis : AXES) {
        // Four steps span five voxels: 0.3 gives 1.2, so voxel 1 and fraction 0.2. An axis of size
        // 1 gives 0, and the clamp makes both neighbours the same voxel.
        const double coordinate = point[axis] * (data.size[axis] - 1);
        low[axis] = to_integer(coordinate);
        fraction[axis] = coordinate - low[axis];
    }
    const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    const auto along_x = [&](int y, int z) {
        return mix(density_at(data, {low[X], y, z}), density_at(data, {low[X] + 1, y, z}), fraction.x);
    };
    const auto along_y = [&](int z) { return mix(along_x(low[Y], z), along_x(low[Y] + 1, z), fraction.y); };
    // Four mixes along x, two along y and one along z blend eight voxels.
    return mix(along_y(low[Z]), along_y(low[Z] + 1), fraction.z);
}

} // namespace

Density_File Read_Density_File(const std::string& name)
{
    const auto found = Open_Library_File(name, {".df3", ".DF3"}, If_Missing::Report);
    if (!found)
        Fatal_Error("Cannot read media density file.\n");
    const File_Bytes content = read_to_end(*found->file, found->path);
    Byte_Reader reader(content, "Error reading density_file\n");

    auto data = tracked_share<Density_File_Data>("density file data");
    // Three 16-bit sizes can multiply to nearly 2^48, too much for an int. A zero size leaves no
    // voxels.
    std::size_t voxel_count = 1;
    for (int& size : data->size) {
        size = reader.u16_be();
        voxel_count *= size;
    }
    const auto voxels = reader.bytes(voxel_count);
    // Copied, because `content` ends with this call.
    data->voxels.assign(voxels.begin(), voxels.end());
    return {data};
}

double density_file_pattern(const Vector& point, const Density_File& file)
{
    // The lower bound keeps places from going negative; a NaN fails both comparisons and yields 0.
    const auto within_cube = [&](Axis axis) { return point[axis] >= 0 && point[axis] < 1; };
    // The empty check comes first because a size of 0 would make the clamp yield -1.
    if (file.data->voxels.empty() || !std::ranges::all_of(AXES, within_cube))
        return 0;
    switch (file.interpolation) {
    case Voxel_Interpolation::Nearest: return nearest_density(*file.data, point);
    case Voxel_Interpolation::Trilinear: return trilinear_density(*file.data, point);
    }
    return 0;
}

} // namespace halcyra
