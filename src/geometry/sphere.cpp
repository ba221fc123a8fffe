/*
 * Tests, shades and bounds spheres and ellipsoids. A sphere starts with Sphere_Methods and is
 * tested in world space, where translations, rotations and even scales go straight into Center and
 * Radius. The first uneven scale or general transform switches it to Ellipsoid_Methods, whose
 * functions work through Trans, and nothing here switches it back. The box depends on Center,
 * Radius and Trans, so it has to be renewed after a change to any of them.
 */
#include "geometry/sphere.h"

#include "geometry/shape.h"

namespace halcyra {

Test_Counters sphere_counters{"Sphere", 1700};

namespace {

/// An ellipsoid applies it in its own space.
constexpr Open_Range DEPTH_WINDOW{1e-6, MAX_DISTANCE};

constexpr auto All_Sphere_Intersections = [](const Sphere& sphere, const Ray& ray, auto& hits) {
    const auto span = intersect_sphere(ray, sphere.Center, sqr(sphere.Radius));
    return span && sphere.Radius != 0
        && push_depths(hits, sphere, ray, std::array{span->entry, span->exit}, DEPTH_WINDOW);
};

constexpr auto All_Ellipsoid_Intersections = [](const Sphere& sphere, const Ray& ray, auto& hits) {
    const Unit_Line local = to_unit_object_space(ray, *sphere.Trans);
    const auto span = intersect_sphere(local, sphere.Center, sqr(sphere.Radius));
    if (!span || sphere.Radius == 0)
        return false;

    // The exit is offered whatever became of the entry, since |= does not short-circuit. The
    // window applies to the distance in the sphere's own space; a distance of 6 with a stretch of
    // 2 is then pushed as depth 3.
    bool found = false;
    for (const double distance : {span->entry, span->exit})
        found |= DEPTH_WINDOW.contains(distance) && push_unless_clipped(hits, sphere, ray, distance / local.stretch);
    return found;
};

/// A point on the surface is inside neither the sphere nor its inverse.
bool Inside_Sphere(const Sphere& sphere, const Vector& point)
{
    const double excess = length_squared(to_object_space(point, sphere.Trans) - sphere.Center) - sqr(sphere.Radius);
    return sphere.Flags.has(INVERTED_FLAG) ? excess > 0 : excess < 0;
}

Vector Sphere_Normal(const Sphere& sphere, const Intersection& hit)
{
    // Dividing by the signed radius gives unit length and turns the normal inwards after a
    // negative scale: a hit 2 along +x from the center with radius −2 gives −x.
    return (hit.IPoint - sphere.Center) / sphere.Radius;
}

Vector Ellipsoid_Normal(const Sphere& sphere, const Intersection& hit)
{
    return world_normal(inverse_transform_point(hit.IPoint, *sphere.Trans) - sphere.Center, *sphere.Trans);
}

/// Longitude from +x towards +z and latitude from the south pole, on the sphere as it was before the scene moved it.
UV_Vect Sphere_UVCoord(const Sphere& sphere, const Intersection& hit)
{
    const Vector center = sphere.Trans ? transform_point(sphere.Center, *sphere.Trans) : sphere.Center;
    const Vector outward = to_object_space(hit.IPoint, sphere.UV_Trans) - to_object_space(center, sphere.UV_Trans);
    if (length(outward) == 0)
        return {};

    const auto [x, y, z] = normalised(outward);
    // Near a pole x and z are too small to give a direction, so the longitude is 0 there.
    // Elsewhere a negative angle gains a full turn: (0, 0, −1) gives −π/2, then 3π/2, hence 0.75
    // beside a latitude of 0.5.
    const double longitude = sqr(x) + sqr(z) > EPSILON ? std::atan2(z, x) : 0;
    return {(longitude < 0 ? longitude + TWO_PI : longitude) / TWO_PI, safe_asin(y) / PI + 0.5};
}

void Compute_Sphere_BBox(Sphere& sphere)
{
    const Vector reach = uniform_vector(std::abs(sphere.Radius));
    sphere.BBox = Transform_BBox(make_bbox({sphere.Center - reach, sphere.Center + reach}), sphere.Trans);
}

void Transform_Sphere(Sphere& sphere, const Transform& transform)
{
    sphere.Methods = &Ellipsoid_Methods;
    compose_transform<Compute_Sphere_BBox>(sphere, transform);
}

void move_center(Sphere& sphere, const Vector&, const Transform& transform)
{
    sphere.Center = transform_point(sphere.Center, transform);
    Compute_Sphere_BBox(sphere);
}

void Scale_Sphere(Sphere& sphere, const Vector& factors, const Transform& transform)
{
    // Only an even scale keeps the sphere round: factors (2, 2, 2) turn radius 3 into 6, while (2,
    // 1, 1) needs an ellipsoid.
    if (factors != uniform_vector(factors.x)) {
        Transform_Sphere(sphere, transform);
        return;
    }
    sphere.Radius *= factors.x;
    move_center(sphere, factors, transform);
}

constexpr Shape_Methods<Sphere> SPHERE_METHODS{
    .All_Intersections = All_Sphere_Intersections,
    .Inside = Inside_Sphere,
    .Normal = Sphere_Normal,
    .UVCoord = Sphere_UVCoord,
    .Translate = move_center,
    .Rotate = move_center,
    .Scale = Scale_Sphere,
    .Transform = Transform_Sphere,
    .Counters = &sphere_counters,
};

// Center now lies in the ellipsoid's own space, so move_center, which applies a world transform to
// it, has no place in this table.
constexpr Shape_Methods<Sphere> ELLIPSOID_METHODS{
    .All_Intersections = All_Ellipsoid_Intersections,
    .Inside = Inside_Sphere,
    .Normal = Ellipsoid_Normal,
    .UVCoord = Sphere_UVCoord,
    .Transform = Transform_Sphere,
    .Counters = &sphere_counters,
};

} // namespace

constinit const Method_Table Sphere_Methods = method_table<SPHERE_METHODS>();
constinit const Method_Table Ellipsoid_Methods = method_table<ELLIPSOID_METHODS>();

Owned<Sphere> Create_Sphere(const Vector& center, double radius)
{
    auto sphere = tracked_new<Sphere>("sphere");
    sphere->Center = center;
    sphere->Radius = radius;
    Compute_Sphere_BBox(*sphere);
    return sphere;
}

} // namespace halcyra
