/*
 * Finds where rays cross a surface of two triangles to a grid cell, and supplies its inside test,
 * normals and bounds. A ray is taken into the grid's coordinates, where a cell is one unit wide,
 * and cut to the box; that span is walked by blocks, then by cells, and a triangle is tested only
 * if its heights meet the ray's. A hit notes its cell and half, from which HField_Normal works
 * without a new search. The heights are reached through the shared Data, while the transform and
 * the box, whose floor holds the water level, belong to the field.
 */
#include "shapes/height_field.h"

#include "geometry/box.h"
#include "geometry/hull.h"
#include "geometry/shape.h"
#include "shapes/grid_walk.h"

namespace halcyra {
namespace {

Test_Counters hfield_counters{"Height Field", 900};
Test_Counters hfield_box_counters{"Height Field Box", 901};
Test_Counters hfield_triangle_counters{"Height Field Triangle", 902};
Test_Counters hfield_block_counters{"Height Field Block", 903};
Test_Counters hfield_cell_counters{"Height Field Cell", 904};

// One more than the greatest height, 65535, so that the scaled box stays within the unit cube even
// with HEIGHT_MARGIN on top.
constexpr double FULL_HEIGHT = 65536;
// In units of grid height. It gives the box of a flat field some thickness, and a level ray a
// range of heights rather than a single value.
constexpr double HEIGHT_MARGIN = 1e-3;
constexpr double NEAREST_DEPTH = 1e-10;
constexpr double PARALLEL_TOLERANCE = 1e-10;

/// Triangles overlap by this much of a cell, so that no ray slips between two. A hit on the overlap may lie under the
/// neighbouring triangle and in its shadow, so more would show as dark specks.
constexpr double EDGE_TOLERANCE = 1e-8;

/// The diagonal from (1, 0) to (0, 1) parts a cell into the triangle at its own grid point and the one opposite.
enum Cell_Half { NEAR_HALF, FAR_HALF };

/// What a hit notes: the cell of the grid that it lies in, and the half of it.
struct Cell_Hit {
    int x, z;
    Cell_Half half;
};

/// The heights at a cell's corners: hXZ.
struct Cell {
    double h00, h10, h01, h11;

    // Not of unit length. The y of 1 makes it point upwards in both halves, which is_under_surface
    // relies on for its sign.
    Vector normal(Cell_Half half) const
    {
        return half == NEAR_HALF ? Vector{h00 - h10, 1, h00 - h01} : Vector{h01 - h11, 1, h10 - h11};
    }

    /// The corner that the other half does not share, from the cell's own grid point.
    Vector corner(Cell_Half half) const { return half == NEAR_HALF ? Vector{0, h00, 0} : Vector{1, h11, 1}; }
};

Cell cell_at(const HField_Data& grid, int x, int z)
{
    const auto height = [&](int dx, int dz) -> double { return grid.height(x + dx, z + dz); };
    return {height(0, 0), height(1, 0), height(0, 1), height(1, 1)};
}

Vector from_grid_point(const Vector& point, int x, int z)
{
    return {point.x - x, point.y, point.z - z};
}

// Looks at x and z only, as the caller's point already lies in the triangle's plane. The far half
// is measured backwards from (1, 1): for x = 0.75, z = 0.5 the near sum is 1.25, which fails, and
// the far sum is 0.25 + 0.5 = 0.75, which passes.
bool half_covers(Cell_Half half, const Vector& point)
{
    // Measured from the half's own corner.
    const double u = half == NEAR_HALF ? point.x : 1 - point.x;
    const double v = half == NEAR_HALF ? point.z : 1 - point.z;
    return u >= -EDGE_TOLERANCE && v >= -EDGE_TOLERANCE && u + v <= 1 + EDGE_TOLERANCE;
}

bool overlap(const Closed_Range& a, const Closed_Range& b)
{
    return a.low <= b.high && a.high >= b.low;
}

Closed_Range range_of(double a, double b, double c)
{
    return {std::min(a, std::min(b, c)), std::max(a, std::max(b, c))};
}

/// One ray's search of a field. The two traversals return true when the search may stop.
struct Field_Search {
    const HField& field;
    const HField_Data& grid;
    const Ray& ray;
    Istack& hits;
    Line line;           ///< the ray in the grid's coordinates
    Closed_Range depths; ///< within the box
    bool found = false;

    // A line is straight, so its heights over a span lie between those at the two ends.
    Closed_Range heights_over(const Depth_Span& span) const
    {
        const double entry = line.at(span.entry).y, exit = line.at(span.exit).y;
        return {std::min(entry, exit) - HEIGHT_MARGIN, std::max(entry, exit) + HEIGHT_MARGIN};
    }

    void intersect_triangle(int x, int z, const Cell& cell, Cell_Half half)
    {
        count(hfield_triangle_counters.tests);
        const Vector normal = cell.normal(half);
        // Near 0 the ray runs along the plane, and the division below would give a huge or
        // undefined depth.
        const double approach = dot(normal, line.Direction);
        if (std::abs(approach) <= PARALLEL_TOLERANCE)
            return;

        const Line local{from_grid_point(line.Initial, x, z), line.Direction};
        // Solves for the depth at which the line reaches the plane through the corner. With h00 =
        // 0, h10 = 2, h01 = 0 the near normal is (-2, 1, 0); a ray straight down from (0.25, 5,
        // 0.25) has approach -1 and depth (0.5 - 5) / -1 = 4.5, so it lands at height 0.5.
        const double depth = dot(normal, cell.corner(half) - local.Initial) / approach;
        if (counted(hfield_triangle_counters.hits, depths.contains(depth) && half_covers(half, local.at(depth))))
            found |= push_unless_clipped(hits, field, ray, depth, Cell_Hit{x, z, half});
    }

    void intersect_hf_cell(int x, int z, const Closed_Range& ray_heights)
    {
        count(hfield_cell_counters.tests);
        const Cell cell = cell_at(grid, x, z);
        // A flat triangle stays between its lowest and highest corner, so a half whose range
        // misses the ray's heights cannot be hit.
        const bool meets_near = overlap(range_of(cell.h00, cell.h10, cell.h01), ray_heights);
        const bool meets_far = overlap(range_of(cell.h11, cell.h10, cell.h01), ray_heights);
        count(hfield_cell_counters.hits, meets_near || meets_far);
        if (meets_near)
            intersect_triangle(x, z, cell, NEAR_HALF);
        if (meets_far)
            intersect_triangle(x, z, cell, FAR_HALF);
    }

    bool dda_traversal(const Depth_Span& span, const Grid_Strips& columns, const Grid_Strips& rows)
    {
        // Cells come in the order in which the ray meets them, so the walk can end after the first
        // one with a hit; both of its halves have been tested by then. With CHILD_OBJECT set, the
        // walk goes on and gathers the later crossings too.
        return walk_grid(line, span, columns, rows, [&](int x, int z, const Depth_Span& over_cell) {
            intersect_hf_cell(x, z, heights_over(over_cell));
            return found && !field.Type.has(CHILD_OBJECT);
        });
    }

    bool hf_block_traversal(const Depth_Span& span)
    {
        const Grid_Division &along_x = grid.along_x, &along_z = grid.along_z;
        // A single block would only repeat the test of the box, so the cells are walked directly.
        if (!field.Flags.has(HIERARCHY_FLAG) || grid.blocks.size() == 1)
            return dda_traversal(span, {0, along_x.cells - 1}, {0, along_z.cells - 1});

        const Grid_Strips columns{0, along_x.blocks() - 1, 1.0 * along_x.cells_per_block};
        const Grid_Strips rows{0, along_z.blocks() - 1, 1.0 * along_z.cells_per_block};
        return walk_grid(line, span, columns, rows, [&](int x, int z, const Depth_Span& over_block) {
            count(hfield_block_counters.tests);
            const Height_Range& block = grid.block(x, z);
            const Closed_Range block_heights{1.0 * block.lowest, 1.0 * block.highest};
            // A block that the ray passes above or below yields false, which moves the outer walk
            // on. Otherwise the cells of this block alone are walked, over the block's own span,
            // and a true from there ends both walks.
            return counted(hfield_block_counters.hits, overlap(block_heights, heights_over(over_block)))
                && dda_traversal(over_block, {along_x.first_cell(x), along_x.last_cell(x)},
                                 {along_z.first_cell(z), along_z.last_cell(z)});
        });
    }
};

bool All_HField_Intersections(const HField& field, const Ray& ray, Istack& hits)
{
    count(hfield_counters.tests);
    count(hfield_box_counters.tests);
    const Line line = to_object_space(ray, field.Trans);
    const auto span = intersect_box(line, field.box);
    if (!counted(hfield_box_counters.hits, span.has_value()))
        return false;

    // The walk takes the whole span, while depths decides which hits count: those behind the ray's
    // start or outside the box are dropped, which is how the floor hides ground under water. The
    // initialisers must follow the order of the members.
    Field_Search search{field, *field.Data, ray, hits, line, {std::max(span->entry, NEAREST_DEPTH), span->exit}};
    search.hf_block_traversal(*span);
    return counted(hfield_counters.hits, search.found);
}

bool is_under_surface(const HField& field, const Vector& point)
{
    const Vector& far = field.box.upper;
    const double floor = field.box.lower.y;
    // The upper bounds are exclusive because cell_at also reads the points at x + 1 and z + 1.
    // Written as a negation, the test turns away NaN as well.
    if (!(point.x >= 0 && point.z >= 0 && point.x < far.x && point.y < far.y && point.z < far.z))
        return false;
    if (point.y < floor)
        return true;

    const int x = to_integer(point.x), z = to_integer(point.z);
    Cell cell = cell_at(*field.Data, x, z);
    // Corners below the floor are lifted to it, so the surface compared with the point does not
    // dip under the water level. The cell is a copy, and the shared heights stay as they are.
    for (double* height : {&cell.h00, &cell.h10, &cell.h01, &cell.h11})
        *height = std::max(*height, floor);
    const Vector local = from_grid_point(point, x, z);
    const Cell_Half half = local.x + local.z < 1 ? NEAR_HALF : FAR_HALF;
    // The normal points up, so a negative product means below the plane; a point exactly on it is
    // not inside.
    return dot(cell.normal(half), local - cell.corner(half)) < 0;
}

bool Inside_HField(const HField& field, const Vector& point)
{
    return unless_inverted(field, is_under_surface(field, inverse_transform_point(point, field.Trans)));
}

/// Eases in and out, so that the shading has no crease at the border of a cell.
double hf_smooth_weight(double t)
{
    // Both branches give 0.5 at t = 0.5, and the slope is 0 at t = 0 and t = 1. For example, 0.25
    // gives 0.125 and 0.75 gives 0.875.
    return t <= 0.5 ? 2 * sqr(t) : 1 - 2 * sqr(1 - t);
}

// Blends the normals of the cell's four corners, first along x and then along z. The grid is not
// const because the first request for a normal fills its table.
Vector smooth_normal(HField_Data& grid, int x, int z, const Vector& point)
{
    const double sx = hf_smooth_weight(point.x - x), sz = hf_smooth_weight(point.z - z);
    const auto along_row = [&](int row) {
        return (1 - sx) * grid_point_normal(grid, x, row) + sx * grid_point_normal(grid, x + 1, row);
    };
    return (1 - sz) * along_row(z) + sz * along_row(z + 1);
}

Vector HField_Normal(const HField& field, const Intersection& hit)
{
    const auto [x, z, half] = hit.Notes.as<Cell_Hit>();
    const Vector normal = field.Flags.has(SMOOTHED_FLAG)
        ? smooth_normal(*field.Data, x, z, inverse_transform_point(hit.IPoint, field.Trans))
        : cell_at(*field.Data, x, z).normal(half);
    return world_normal(normal, field.Trans);
}

// Has to run after a change to Trans or box, hence its use in both compose_transform and
// set_water_level.
void Compute_HField_BBox(HField& field)
{
    field.BBox = Transform_BBox(make_bbox(field.box), field.Trans);
}

/// The box of the grid, turned with the field.
Hull HField_Hull(const HField& field)
{
    return box_hull(field.box, field.Trans);
}

constexpr Shape_Methods<HField> HFIELD_METHODS{
    .All_Intersections = All_HField_Intersections,
    .Inside = Inside_HField,
    .Normal = HField_Normal,
    .Transform = compose_transform<Compute_HField_BBox>,
    .Counters = &hfield_counters,
    .Tight_Hull = HField_Hull,
};

} // namespace

constinit const Method_Table HField_Methods = method_table<HFIELD_METHODS>();

Owned<HField> Create_HField(const Image& image)
{
    auto field = tracked_new<HField>("height field");
    field->Data = Compute_HField(image);
    const double width = field->Data->along_x.cells, depth = field->Data->along_z.cells;
    field->Trans = Set_Scaling_Transform({1 / width, 1 / FULL_HEIGHT, 1 / depth});
    field->box = {{}, {width, field->Data->range.highest + HEIGHT_MARGIN, depth}};
    // Replaces the provisional floor of 0 and computes BBox, so it must come after Data, Trans and
    // box are set.
    set_water_level(*field, 0);
    return field;
}

void set_water_level(HField& field, double level)
{
    // Worked out afresh from the grid's range, so the level can be raised and lowered repeatedly.
    // With a lowest height of 1000, level 0.5 gives 32768 - 0.001, while level 0 gives 1000 -
    // 0.001.
    const double floor = std::max<double>(field.Data->range.lowest, level * FULL_HEIGHT) - HEIGHT_MARGIN;
    // A level above the highest ground leaves a box without thickness instead of one turned upside
    // down.
    field.box.lower.y = std::min(floor, field.box.upper.y);
    Compute_HField_BBox(field);
}

} // namespace halcyra
