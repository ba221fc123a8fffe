#include "render/primary_rays.h"

#include "core/options.h"
#include "core/run_state.h"
#include "render/focal_blur.h"
#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/scene_query.h"

namespace halcyra {
namespace {

/// Stands for the tangent of a right angle.
constexpr double HUGE_TANGENT = 2e10;

/// The omnimax horizon lies 45° below the camera's axis.
constexpr double OMNIMAX_HORIZON_SLOPE = -1;

/// The camera's set-up for the frame, made afresh by Init_Primary_Rays.
struct Eye {
    /// Holds the interiors around the point from which the last ray started. Where every ray starts at the camera,
    /// they are found once a frame, and the warning that the camera is inside a solid object comes with them.
    Ray surroundings{{}, {}};
    bool surroundings_known = false;

    /// A perspective camera without focal blur or a normal: its rays all start at its location, unbent.
    bool plain_perspective = false;

    // For the round pictures
    double aspect = 1;
    Vector unit_right, unit_up, unit_direction;
};

Eye eye;

/// A camera ray whose direction is not normalised yet.
struct Sight {
    Line line;
    UV_Vect parameters; ///< where the camera's normal pattern is evaluated
};

/// `screen` runs from -1 to 1, and the picture fills the unit circle.
std::optional<Sight> round_sight(const Camera& camera, const UV_Vect& screen)
{
    const double sx = screen.u * eye.aspect, sy = screen.v;
    const double r = std::sqrt(sqr(sx) + sqr(sy));
    if (r > 1)
        return std::nullopt;

    const bool omnimax = camera.Camera_Type == Projection::Omnimax;
    const double elevation = r == 0 ? 0 : safe_asin(sy / r);
    const double phi = sx < 0 ? PI - elevation : elevation;
    const double theta = omnimax ? r * (1.411269 + sqr(r) * (-0.09439 + sqr(r) * 0.25674)) //
                                 : r * radians(camera.Angle) / 2;
    const Vector local{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    if (omnimax && local.y < OMNIMAX_HORIZON_SLOPE * local.z)
        return std::nullopt;
    return Sight{{camera.Location, local.x * eye.unit_right + local.y * eye.unit_up + local.z * eye.unit_direction},
                 {phi, theta}};
}

/// `screen` runs from -0.5 to 0.5.
std::optional<Sight> project(const Camera& camera, const UV_Vect& screen)
{
    using std::cos, std::sin;
    const Vector &L = camera.Location, &D = camera.Direction, &R = camera.Right, &U = camera.Up;
    const auto [sx, sy] = screen;
    const auto [a, b] = screen * radians(camera.Angle);

    switch (camera.Camera_Type) {
    case Projection::Perspective: return Sight{{L, D + sx * R + sy * U}, screen};
    case Projection::Orthographic: return Sight{{L + sx * R + sy * U, D}, screen};
    case Projection::Fisheye:
    case Projection::Omnimax: return round_sight(camera, 2 * screen);
    case Projection::Ultra_Wide_Angle: return Sight{{L, sin(a) * R + sin(b) * U + cos(a) * cos(b) * D}, {a, b}};
    case Projection::Panoramic: {
        const double phi = PI * (0.5 - sx), theta = PI * sy;
        const bool at_pole = std::abs(std::abs(theta) - PI / 2) < EPSILON;
        const double rise = at_pole ? std::copysign(HUGE_TANGENT, theta) : std::tan(theta);
        return Sight{{L, cos(phi) * R + rise * U + sin(phi) * D}, {phi, theta}};
    }
    case Projection::Cylinder_1: return Sight{{L, sin(a) * R + sy * U + cos(a) * D}, {a, sy}};
    case Projection::Cylinder_2: return Sight{{L, sx * R + sin(b) * U + cos(b) * D}, {sx, b}};
    case Projection::Cylinder_3: return Sight{{L + sy * U, sin(a) * R + cos(a) * D}, {a, sy}};
    case Projection::Cylinder_4: return Sight{{L + sx * R, sin(b) * U + cos(b) * D}, {sx, b}};
    }
    Fatal_Error("Unknown camera type in create_ray().\n");
}

void enter_if_inside(Ray& ray, const Object& object)
{
    if (!object.Interior || !object.Methods->Inside(object, ray.Initial))
        return;
    if (ray.interiors().size() == RAY_INTERIOR_CAPACITY)
        Fatal_Error("Too many nested objects\n");
    Push_Interior(ray, *object.Interior);
}

/// A ray that starts inside all that holds `start`.
const Ray& find_camera_interiors(const Vector& start)
{
    Ray& ray = eye.surroundings;
    if (eye.surroundings_known && start == ray.Initial)
        return ray;

    ray.Initial = start;
    Clear_Interior_Stack(ray);
    Visit_Objects_Around(start, [&](const Object& object) { enter_if_inside(ray, object); });

    if (!std::exchange(eye.surroundings_known, true) && !all_interiors_hollow(ray))
        Warning_Message(0,
                        "Camera is inside a non-hollow object.\n"
                        "Fog and participating media may not work as expected.\n");
    return ray;
}

} // namespace

void Init_Primary_Rays()
{
    const Camera& camera = *frame.camera;
    eye.surroundings_known = false;
    eye.aspect = length(camera.Right) / length(camera.Up);
    eye.unit_right = normalised(camera.Right);
    eye.unit_up = normalised(camera.Up);
    eye.unit_direction = normalised(camera.Direction);
    eye.plain_perspective = camera.Camera_Type == Projection::Perspective && !camera.has_focal_blur() && !camera.Normal;
}

std::optional<Ray> create_ray(double x, double y, int sample_index)
{
    const Camera& camera = *frame.camera;
    const double width = run_state.picture.width, height = run_state.picture.height;
    const UV_Vect screen{x / width - 0.5, (height - 1 - y) / height - 0.5};
    if (eye.plain_perspective) // what project and the rest make of it, the short way
        return std::optional<Ray>(std::in_place, camera.Location,
                                  normalised(camera.Direction + screen.u * camera.Right + screen.v * camera.Up),
                                  find_camera_interiors(camera.Location));
    const auto sight = project(camera, screen);
    if (!sight)
        return std::nullopt;

    const bool through_lens = camera.has_focal_blur() && camera.Camera_Type == Projection::Perspective;
    const Line line = through_lens ? jitter_lens(sight->line, sample_index) : sight->line;
    Vector direction = normalised(line.Direction);
    if (camera.Normal) {
        const Pattern_Hit no_hit;
        direction = Perturb_Normal(direction, *camera.Normal, {sight->parameters.u, sight->parameters.v, 0}, &no_hit);
    }
    return std::optional<Ray>(std::in_place, line.Initial, direction, find_camera_interiors(line.Initial));
}

} // namespace halcyra
