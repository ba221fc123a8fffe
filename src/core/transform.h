// Affine transforms. Points are row vectors multiplied from the left, so a matrix holds its translation in row 3.
#pragma once

#include "core/owners.h"
#include "core/vector.h"

#include <array>

namespace halcyra {

using Matrix = std::array<std::array<double, 4>, 4>;

constexpr Matrix IDENTITY_MATRIX{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

/// The matrix that takes the three axes to `x`, `y` and `z`, and the origin to `offset`.
constexpr Matrix affine_matrix(const Vector& x, const Vector& y, const Vector& z, const Vector& offset = {})
{
    return {{{x.x, x.y, x.z, 0}, {y.x, y.y, y.z, 0}, {z.x, z.y, z.z, 0}, {offset.x, offset.y, offset.z, 1}}};
}

Matrix matrix_product(const Matrix& a, const Matrix& b);
Matrix matrix_transpose(const Matrix& m);

/// The inverse of a matrix; a singular one is a fatal error.
Matrix MInvers(const Matrix& m);

/// A matrix with its inverse, so that nothing is inverted while rays are traced.
struct Transform {
    Matrix matrix = IDENTITY_MATRIX;
    Matrix inverse = IDENTITY_MATRIX;
};

Transform Set_Translation_Transform(const Vector& offset);
Transform Set_Scaling_Transform(const Vector& factors);
Transform Set_Matrix_Transform(const Matrix& matrix);

/// Turns about x, then y, then z, by angles in degrees.
Transform Set_Rotation_Transform(const Vector& angles);

/// Turns about an axis of any length by an angle in radians.
Transform Set_Axis_Rotation_Transform(const Vector& axis, double angle);

/// Places a shape of unit radius and length that stands on the z axis: it starts at `origin` and points along the unit
/// vector `axis`.
Transform Set_Axis_Placement_Transform(const Vector& origin, const Vector& axis, double radius, double length);

Owned<Transform> New_Transform();

/// Makes `transform` do what it did, and then `next`.
void Combine_Transforms(Transform& transform, const Transform& next);

/// The same for a transform that is allocated when it is first needed.
void Combine_Transforms(Owned<Transform>& transform, const Transform& next);

/// v × M, without the translation.
inline Vector times_linear_part(const Vector& v, const Matrix& m)
{
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], //
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1], //
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

/// v × Mᵀ, without the translation.
inline Vector times_transposed_linear_part(const Vector& v, const Matrix& m)
{
    return {v.x * m[0][0] + v.y * m[0][1] + v.z * m[0][2], //
            v.x * m[1][0] + v.y * m[1][1] + v.z * m[1][2], //
            v.x * m[2][0] + v.y * m[2][1] + v.z * m[2][2]};
}

inline Vector translation_of(const Matrix& m)
{
    return {m[3][0], m[3][1], m[3][2]};
}

inline Vector transform_point(const Vector& point, const Transform& transform)
{
    return times_linear_part(point, transform.matrix) + translation_of(transform.matrix);
}

inline Vector inverse_transform_point(const Vector& point, const Transform& transform)
{
    return times_linear_part(point, transform.inverse) + translation_of(transform.inverse);
}

inline Vector transform_direction(const Vector& direction, const Transform& transform)
{
    return times_linear_part(direction, transform.matrix);
}

inline Vector inverse_transform_direction(const Vector& direction, const Transform& transform)
{
    return times_linear_part(direction, transform.inverse);
}

/// A normal moves by the transposed inverse, which keeps it perpendicular to its surface. It is not normalised.
inline Vector transform_normal(const Vector& normal, const Transform& transform)
{
    return times_transposed_linear_part(normal, transform.inverse);
}

inline Vector inverse_transform_normal(const Vector& normal, const Transform& transform)
{
    return times_transposed_linear_part(normal, transform.matrix);
}

} // namespace halcyra
