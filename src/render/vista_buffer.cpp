#include "render/vista_buffer.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/display.h"
#include "render/frame.h"
#include "render/projection_tree.h"
#include "render/view_pyramid.h"

namespace halcyra {
namespace {

constexpr Buffer_Counters VISTA_COUNTERS{Counter::Vista_Buffer_Tests, Counter::Vista_Buffer_Hits};

struct Vista_Buffer {
    Projection_Tree tree;
    std::optional<Grid_Coordinate> row;
} vista;

/// How many pixels from its own a pixel's rays may stray, rounding included.
double pixel_margin()
{
    if (!run_state.antialias)
        return 1;
    return 2 + (options.Jitter ? std::floor(std::abs(options.jitter_amount) / 2) : 0);
}

/// The camera's space. The eye is at the origin, and at z = 1 the screen with its margin spans −1..1 in x and y.
class Camera_View {
public:
    explicit Camera_View(const Camera& camera)
        : eye(camera.Location), orthographic(camera.Camera_Type == Projection::Orthographic),
          x_axis(camera.Right / length_squared(camera.Right) * (run_state.picture.width / half_width)),
          y_axis(camera.Up / length_squared(camera.Up) * (run_state.picture.height / half_height)),
          z_axis(camera.Direction / length_squared(camera.Direction))
    {
    }

    bool may_see(const BBox_Tree_Node&) const { return true; }

    /// A camera ray reaches without end, so that no depth rules a box out.
    Depth_Code nearest(const BBox_Tree_Node&) const { return LEAST_DEPTH_CODE; }

    std::optional<Rectangle> project(const BBox_Tree_Node& leaf) const
    {
        if (leaf.Infinite)
            return Rectangle{};
        const Hull hull = orthographic ? seen_box(leaf.BBox.extent()) : seen_hull(scene_tree.object(leaf));
        const auto seen = orthographic ? project_parallel(hull) : project_hull(hull);
        if (!seen)
            return std::nullopt;
        return Rectangle{pixels(seen->x.low * half_width, seen->x.high * half_width, run_state.picture.width),
                         pixels(-seen->y.high * half_height, -seen->y.low * half_height, run_state.picture.height)};
    }

private:
    Vector seen(const Vector& point) const
    {
        return {dot(point - eye, x_axis), dot(point - eye, y_axis), dot(point - eye, z_axis)};
    }

    /// The corners of a box as seen() has them, in the order of box_hull. Along each axis a corner's offset from the
    /// eye takes one of two values, so each product in the dot products is worked out once, and each sum of the first
    /// two once for the two corners that share it.
    Hull seen_box(const Extent& box) const
    {
        std::array<std::array<Vector, 2>, 3> terms;
        for (const Axis axis : AXES)
            for (const bool upper : {false, true}) {
                const double offset = (upper ? box.upper : box.lower)[axis] - eye[axis];
                terms[axis][upper] = {offset * x_axis[axis], offset * y_axis[axis], offset * z_axis[axis]};
            }
        Hull hull{{}, 8};
        for (std::size_t k = 0; k < 4; ++k) {
            const Vector xy = terms[X][k & 1] + terms[Y][k >> 1];
            hull.corners[k] = xy + terms[Z][0];
            hull.corners[k + 4] = xy + terms[Z][1];
        }
        return hull;
    }

    /// A turned box, a height field's grid or a triangle is tighter than the bounding box around it.
    Hull seen_hull(const Object& object) const
    {
        if (!object.Methods->Tight_Hull)
            return seen_box(object.BBox.extent());
        Hull hull = object.Methods->Tight_Hull(object);
        for (Vector& corner : hull)
            corner = seen(corner);
        return hull;
    }

    /// Orthographic rays start in the plane of the eye.
    static std::optional<Silhouette> project_parallel(const Hull& hull)
    {
        Silhouette seen;
        bool in_front = false;
        for (const Vector& corner : hull) {
            seen.include(corner.x, corner.y);
            in_front |= corner.z >= 0;
        }
        const bool on_screen = std::max({seen.x.low, -seen.x.high, seen.y.low, -seen.y.high}) <= 1;
        return in_front && on_screen ? std::optional(seen) : std::nullopt;
    }

    /// The columns or rows between two offsets from the middle of the screen.
    Grid_Range pixels(double low, double high, int screen_size) const
    {
        const int middle = screen_size / 2;
        return {to_integer<Grid_Coordinate>(middle + std::trunc(low) - margin),
                to_integer<Grid_Coordinate>(middle + std::trunc(high) + margin)};
    }

    double margin = pixel_margin();
    double half_width = run_state.picture.width / 2.0 + margin, half_height = run_state.picture.height / 2.0 + margin;
    Vector eye;
    bool orthographic;
    Vector x_axis, y_axis, z_axis;
};

/// Whether the camera's rays go straight through a flat screen.
bool has_flat_screen(const Camera& camera)
{
    return (camera.Camera_Type == Projection::Perspective || camera.Camera_Type == Projection::Orthographic)
        && !camera.Normal && !camera.has_focal_blur()
        && is_finite(normalised(camera.Right) + normalised(camera.Up) + normalised(camera.Direction));
}

bool is_perpendicular(const Vector& a, const Vector& b)
{
    return std::abs(dot(normalised(a), normalised(b))) <= EPSILON;
}

void draw_rectangle(const Projection_Branch& leaf, std::array<bool, 2>& screen_outlined)
{
    const int last_x = run_state.picture.width - 1, last_y = run_state.picture.height - 1;
    const auto& [x, y] = leaf.rectangle;
    const int left = std::max<int>(x.low, 0), right = std::min<int>(x.high, last_x);
    const int top = std::max<int>(y.low, 0), bottom = std::min<int>(y.high, last_y);
    if (left > right || top > bottom)
        return;

    const bool compound = scene_tree.object(scene_tree.Nodes[leaf.target.index]).Type.has(COMPOUND_OBJECT);
    const bool fills_screen = left == 0 && top == 0 && right == last_x && bottom == last_y;
    if (fills_screen && std::exchange(screen_outlined[compound], true))
        return;
    if (run_state.palette == GREY_PALETTE)
        Display_Plot_Box(left, top, right, bottom, 255, 255, 255);
    else
        Display_Plot_Box(left, top, right, bottom, compound ? 0 : 255, 0, compound ? 255 : 0);
}

} // namespace

void Create_Vista_Buffer()
{
    Destroy_Vista_Buffer();
    const Camera& camera = *frame.camera;
    if (!run_state.bounding || !has_flat_screen(camera))
        run_state.vista_buffer = false;
    if (!run_state.vista_buffer)
        return;

    Status_Message("\nCreating vista buffer.");
    if (!is_perpendicular(camera.Right, camera.Up) || !is_perpendicular(camera.Right, camera.Direction)
        || !is_perpendicular(camera.Up, camera.Direction))
        Fatal_Error("Cannot use non-perpendicular camera vectors with vista buffer.\n");

    vista.tree = project_scene_tree(Camera_View(camera));
}

void Destroy_Vista_Buffer()
{
    vista = {};
}

void Draw_Vista_Buffer()
{
    if (!options.Draw_Vistas || !run_state.vista_buffer)
        return;
    std::array<bool, 2> screen_outlined{}; // in the colour of simple objects, and of compound ones
    for (const Project_Tree_Node& node : std::span(vista.tree.nodes).first(vista.tree.top.first + vista.tree.top.size))
        for (std::size_t i = 0; i < node.size; ++i)
            if (node.targets[i].is_leaf)
                draw_rectangle(node.child(i), screen_outlined);
}

void Reset_Vista_Tiles()
{
    vista.tree.reset_tile_tops();
}

void Select_Vista_Row(int row)
{
    vista.row = to_integer<Grid_Coordinate>(row);
}

bool Vista_Buffer_Answers()
{
    return run_state.vista_buffer && vista.row;
}

void Intersect_Vista_Tree(Hit_Search& search, int column)
{
    intersect_projection_tree(search, vista.tree, to_integer<Grid_Coordinate>(column), *vista.row, VISTA_COUNTERS);
}

} // namespace halcyra
