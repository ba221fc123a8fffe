/*
 * Turns a picture into a shared grid of 16-bit heights and derives the tables that speed up and
 * smooth its rendering. Compute_HField sets the two divisions first, because place() depends on
 * them, then fills the heights, and only then builds the blocks that summarise them. The normals
 * wait until grid_point_normal is first called.
 */
#include "shapes/height_grid.h"

#include "core/messages.h"
#include "core/numbers.h"

namespace halcyra {
namespace {

constexpr double PACKED_NORMAL_LENGTH = 32767;

/// An index counts as it is, whatever its colour.
std::uint16_t pixel_height(const Image& image, int column, int row)
{
    const auto from_bytes = [](int high, int low) { return static_cast<std::uint16_t>(high * 256 + low); };
    if (!image.colour_mapped())
        return from_bytes(image.pixel_at(column, row).red, image.pixel_at(column, row).green);
    // In a POT_FILE the right half of the picture holds the low bytes: indices 3 and 4 make 3 *
    // 256 + 4 = 772. Other mapped pictures give multiples of 256.
    const int low = image.file_type == POT_FILE ? image.index_at(image.pixel_width / 2 + column, row) : 0;
    return from_bytes(image.index_at(column, row), low);
}

/// About as many blocks as a block has cells, which makes the two walks of a ray equally long.
Grid_Division divide(int points)
{
    // Needs at least 2 points, which Compute_HField checks beforehand. For 6 points there are 5
    // cells and sqrt(4) = 2 blocks, of 5 / 2 + 1 = 3 cells at most: cells 0 to 2 and 3 to 4.
    const int blocks = std::max(1, to_integer(std::sqrt(points - 2)));
    return {points - 1, (points - 1) / blocks + 1};
}

Height_Range block_range(const HField_Data& grid, int block_x, int block_z)
{
    Height_Range range;
    // The + 1 takes in the far corners of the last cells, so neighbouring blocks share a line of
    // points.
    for (int z = grid.along_z.first_cell(block_z); z <= grid.along_z.last_cell(block_z) + 1; ++z)
        for (int x = grid.along_x.first_cell(block_x); x <= grid.along_x.last_cell(block_x) + 1; ++x)
            range.include(grid.height(x, z));
    return range;
}

void Build_HField_Blocks(HField_Data& grid)
{
    // Blocks are appended with x running fastest, the order that HField_Data::block() indexes.
    for (int z = 0; z < grid.along_z.blocks(); ++z)
        for (int x = 0; x < grid.along_x.blocks(); ++x) {
            const Height_Range& block = grid.blocks.emplace_back(block_range(grid, x, z));
            grid.range.include(block.lowest);
            grid.range.include(block.highest);
        }
}

/// The sum of the unit normals of the triangles that a grid point makes with its neighbours in x and z.
Vector normal_sum(const HField_Data& grid, int x, int z)
{
    constexpr std::pair<int, int> Quadrants[] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    const double height = grid.height(x, z);
    Vector sum;
    // Points on the border have fewer quadrants, but at least one; as each normal has a positive
    // y, the sum cannot vanish.
    for (const auto& [dx, dz] : Quadrants)
        if (x + dx >= 0 && x + dx <= grid.along_x.cells && z + dz >= 0 && z + dz <= grid.along_z.cells)
            sum += normalised({dx * (height - grid.height(x + dx, z)), 1, dz * (height - grid.height(x, z + dz))});
    return sum;
}

void Compute_HField_Normals(HField_Data& grid)
{
    grid.normals.reserve(grid.heights.size());
    for (int z = 0; z <= grid.along_z.cells; ++z)
        for (int x = 0; x <= grid.along_x.cells; ++x) {
            // Components of a unit vector times 32767 fit a signed 16-bit integer.
            const Vector normal = PACKED_NORMAL_LENGTH * normalised(normal_sum(grid, x, z));
            grid.normals.push_back({to_integer<std::int16_t>(normal.x), to_integer<std::int16_t>(normal.y),
                                    to_integer<std::int16_t>(normal.z)});
        }
}

} // namespace

Shared<HField_Data> Compute_HField(const Image& image)
{
    const int width = image.file_type == POT_FILE ? image.pixel_width / 2 : image.pixel_width;
    const int depth = image.pixel_height;
    if (width < 2 || depth < 2)
        Fatal_Error("A height field needs at least 2 x 2 points, but its image has %d x %d.\n", width, depth);

    auto grid = tracked_share<HField_Data>("height field");
    grid->along_x = divide(width);
    grid->along_z = divide(depth);
    // The place just past the last row equals the number of points.
    grid->heights.reserve(grid->place(0, depth));
    for (int row = depth - 1; row >= 0; --row)
        for (int column = 0; column < width; ++column)
            grid->heights.push_back(pixel_height(image, column, row));
    Build_HField_Blocks(*grid);
    return grid;
}

Vector grid_point_normal(HField_Data& grid, int x, int z)
{
    if (grid.normals.empty())
        Compute_HField_Normals(grid);
    const HField_Data::Packed_Normal& normal = grid.normals[grid.place(x, z)];
    return {static_cast<double>(normal[X]), static_cast<double>(normal[Y]), static_cast<double>(normal[Z])};
}

} // namespace halcyra
