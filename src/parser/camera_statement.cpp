/*
 * Reads the items of a camera and applies them at once, in the order written. Order therefore
 * matters: look_at, angle, orthographic and focal_point compute from the vectors read so far, and
 * a later change of those vectors does not repeat the computation. parse_camera_item is called
 * until it finds nothing that belongs to a camera. After the closing brace, Parse_Camera settles
 * the focal distance and warns of vectors that are not perpendicular.
 */
#include "parser/camera_statement.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "core/text.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"

namespace halcyra {
namespace {

/// Turns the camera towards its Look_At, with Up on the side of Sky. The lengths and the handedness stay.
void aim(Camera& camera)
{
    const Vector view = camera.Look_At - camera.Location;
    if (length_squared(view) < EPSILON)
        Fatal_Error("Camera location and look_at point must be different.\n");
    // Taken before the vectors change. Up <0, 1, 0> and Direction <0, 0, 1> have the cross product
    // <1, 0, 0>, so a Right along +x gives 1 and one along -x gives -1, which keeps a mirrored
    // camera mirrored.
    const double handedness = dot(cross(camera.Up, camera.Direction), camera.Right) > 0 ? 1 : -1;

    const Vector forward = normalised(view);
    const Vector across = cross(camera.Sky, forward);
    // A view along Sky leaves no cross product to take a direction from, so the present Right
    // serves instead.
    const bool along_sky = std::ranges::all_of(AXES, [&](Axis axis) { return std::abs(across[axis]) < EPSILON; });
    const Vector right = normalised(along_sky ? camera.Right : across);

    camera.Direction = forward * length(camera.Direction);
    camera.Right = right * (handedness * length(camera.Right));
    camera.Up = cross(forward, right) * length(camera.Up);
}

/// The length of Direction at which Right is seen under the camera's angle.
double distance_for_angle(const Camera& camera)
{
    if (camera.Angle >= 180)
        Fatal_Error("Viewing angle has to be smaller than 180 degrees.");
    // Half the width over the tangent of half the angle: a Right of length 2 and an angle of 90
    // give 0.5 * 2 / 1 = 1.
    return 0.5 * length(camera.Right) / std::tan(radians(camera.Angle) / 2);
}

/// The screen becomes as large as the perspective view was at the Look_At point.
void make_orthographic(Camera& camera)
{
    camera.Camera_Type = Projection::Orthographic;
    const double distance = length(camera.Look_At - camera.Location);
    const double screen_distance = length(camera.Direction);
    if (distance > EPSILON && screen_distance > EPSILON) {
        // A Look_At 10 away and a Direction of length 2 make both vectors 5 times as long.
        camera.Right *= distance / screen_distance;
        camera.Up *= distance / screen_distance;
    }
}

void parse_cylinder_type(Camera& camera)
{
    constexpr std::array TYPES{Projection::Cylinder_1, Projection::Cylinder_2, Projection::Cylinder_3,
                               Projection::Cylinder_4};
    // The scene counts the types from 1. Other numbers leave the type as it was.
    if (const int number = parse_integer(); number >= 1 && number <= std::ssize(TYPES))
        camera.Camera_Type = TYPES[number - 1];
}

void parse_blur_samples(Camera& camera)
{
    camera.Blur_Samples = parse_integer();
    if (camera.Blur_Samples < 1)
        Fatal_Error("Illegal number of focal blur samples.\n");
}

template <class Range>
void parse_within(double& field, Range range, const char* name)
{
    // A value out of range leaves the field as it was, and parsing goes on.
    if (const double value = Parse_Float(); range.contains(value))
        field = value;
    else
        Scene_Warning(0, formatted("Illegal %s value. Default is used.", name).c_str());
}

/// False when no item follows. `look_at` and `angle` note the length that they gave to Direction.
bool parse_camera_item(Camera& camera, double& direction_length)
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Location: camera.Location = Parse_Vector(); break;
    case Direction: camera.Direction = Parse_Vector(); break;
    case Up: camera.Up = Parse_Vector(); break;
    case Right: camera.Right = Parse_Vector(); break;
    case Sky: camera.Sky = Parse_Vector(); break;
    case Look_At:
        // May be taken before aim, which turns Direction but keeps its length.
        direction_length = length(camera.Direction);
        camera.Look_At = Parse_Vector();
        aim(camera);
        break;
    case Angle:
        camera.Angle = Parse_Float();
        if (camera.Angle < 0)
            Fatal_Error("Negative viewing angle.");
        // Other projections store the angle and leave Direction alone, so it matters whether
        // `angle` stands before or after the word for the projection.
        if (camera.Camera_Type == Projection::Perspective) {
            direction_length = distance_for_angle(camera);
            camera.Direction = normalised(camera.Direction) * direction_length;
        }
        break;

    case Perspective: camera.Camera_Type = Projection::Perspective; break;
    case Orthographic: make_orthographic(camera); break;
    case Fisheye: camera.Camera_Type = Projection::Fisheye; break;
    case Ultra_Wide_Angle: camera.Camera_Type = Projection::Ultra_Wide_Angle; break;
    case Omnimax: camera.Camera_Type = Projection::Omnimax; break;
    case Panoramic: camera.Camera_Type = Projection::Panoramic; break;
    case Cylinder: parse_cylinder_type(camera); break;

    case Focal_Point: camera.Focal_Distance = length(Parse_Vector() - camera.Location); break;
    case Aperture: camera.Aperture = Parse_Float(); break;
    case Blur_Samples: parse_blur_samples(camera); break;
    case Confidence: parse_within(camera.Confidence, Open_Range{0, 1}, "confidence"); break;
    case Variance: parse_within(camera.Variance, Closed_Range{0, 1}, "variance"); break;

    case Normal: {
        // Read into a copy, since a #default inside the block may change this very camera.
        Owned<Tnormal> normal = camera.Normal;
        parse_normal_block(normal);
        camera.Normal = std::move(normal);
        break;
    }
    default:
        // The token goes back, since a transform may begin with it. Without a transform, the false
        // result ends the caller's loop.
        Unget_Token();
        const auto item = parse_transform_item();
        if (item)
            Transform_Camera(camera, item->transform);
        return item.has_value();
    }
    return true;
}

bool is_skewed(const Camera& camera)
{
    return std::abs(dot(camera.Up, camera.Right)) > EPSILON || std::abs(dot(camera.Right, camera.Direction)) > EPSILON
        || std::abs(dot(camera.Up, camera.Direction)) > EPSILON;
}

} // namespace

void Parse_Camera(Camera& camera)
{
    expect_open_brace();
    // An identifier replaces the whole camera, so it is accepted only before the other items.
    if (accept(Token_Id::Camera_Identifier))
        camera = *identifier_value<Owned<Camera>>();
    double direction_length = 1;
    while (parse_camera_item(camera, direction_length)) {
    }
    expect_close_brace();

    // A focal_point gives a length, which cannot be negative, so a negative distance is one that
    // the camera began with. The length noted by look_at or angle replaces it, or 1 if neither
    // noted one.
    if (camera.Focal_Distance < 0)
        camera.Focal_Distance = direction_length;
    if (camera.Focal_Distance == 0)
        camera.Focal_Distance = 1;
    if (is_skewed(camera))
        Scene_Warning(0, "Camera vectors are not perpendicular. Making look_at the last statement may help.");
}

} // namespace halcyra
