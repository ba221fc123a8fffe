#pragma once

#include "core/owners.h"
#include "core/transform.h"
#include "textures/normal.h"

namespace halcyra {

/// How positions on the screen become rays.
enum class Projection {
    Perspective,
    Orthographic,
    Fisheye,
    Ultra_Wide_Angle,
    Omnimax,
    Panoramic,
    Cylinder_1, ///< around the up axis, from one point
    Cylinder_2, ///< around the right axis, from one point
    Cylinder_3, ///< around the up axis, from along that axis
    Cylinder_4, ///< around the right axis, from along that axis
};

struct Camera {
    Vector Location;
    Vector Direction{0, 0, 1}; ///< from the eye to the centre of the screen
    Vector Up{0, 1, 0};        ///< the whole height of the screen
    Vector Right{1.33, 0, 0};  ///< its whole width
    Vector Sky{0, 1, 0};
    Vector Look_At{0, 0, 1};
    double Focal_Distance = -1;
    double Aperture = 0;
    int Blur_Samples = 0; ///< the most rays that focal blur spends on a pixel
    double Confidence = 0.9;
    double Variance = 1.0 / 128;
    Projection Camera_Type = Projection::Perspective;
    double Angle = 90;     ///< degrees
    Owned<Tnormal> Normal; ///< bends every ray

    bool has_focal_blur() const { return Aperture != 0 && Blur_Samples > 0; }
};

inline Owned<Camera> Create_Camera()
{
    return tracked_new<Camera>("camera");
}

/// Serves for translations, rotations and scalings too. Sky, Look_At and Normal stay as they are.
inline void Transform_Camera(Camera& camera, const Transform& transform)
{
    camera.Location = transform_point(camera.Location, transform);
    camera.Direction = transform_direction(camera.Direction, transform);
    camera.Up = transform_direction(camera.Up, transform);
    camera.Right = transform_direction(camera.Right, transform);
}

} // namespace halcyra
