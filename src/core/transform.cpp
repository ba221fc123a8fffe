/*
 * Builds 4×4 transforms paired with their inverses, and chains them. Each kind gets its inverse in
 * the simplest way open to it: a negated offset, reciprocal factors, the transpose of a rotation,
 * or cofactors for an arbitrary matrix. Combine_Transforms keeps both halves of the pair matched,
 * and the builders that work in several steps rely on it.
 */
#include "core/transform.h"

#include "core/messages.h"
#include "core/numbers.h"

namespace halcyra {
namespace {

/// An axis closer to ±z than this counts as ±z: its cross product with z would give no direction.
constexpr double ALONG_Z_COSINE = 0.9999999999;

Matrix translation_matrix(const Vector& offset)
{
    return affine_matrix({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, offset);
}

Matrix scaling_matrix(const Vector& factors)
{
    return affine_matrix({factors.x, 0, 0}, {0, factors.y, 0}, {0, 0, factors.z});
}

// The transpose is the inverse only if the rows are perpendicular unit vectors and there is no
// translation, so no scaled or shifted matrix may be passed.
Transform rotation(const Matrix& matrix)
{
    return {matrix, matrix_transpose(matrix)};
}

/// The signed determinant of what is left of a matrix without one row and one column.
double cofactor(const Matrix& m, int row, int column)
{
    // Row i of the remaining 3×3 matrix, stepping over the row and column left out. For column 1
    // it picks columns 0, 2 and 3.
    const auto rest = [&](int i) {
        const auto& r = m[i < row ? i : i + 1];
        return Vector{r[column > 0 ? 0 : 1], r[column > 1 ? 1 : 2], r[column > 2 ? 2 : 3]};
    };
    // The scalar triple product of three rows is their 3×3 determinant.
    const double minor = dot(rest(0), cross(rest(1), rest(2)));
    return (row + column) % 2 == 0 ? minor : -minor;
}

} // namespace

Matrix matrix_product(const Matrix& a, const Matrix& b)
{
    // The braces zero the matrix, which the sums below build on.
    Matrix product{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                product[i][j] += a[i][k] * b[k][j];
    return product;
}

Matrix matrix_transpose(const Matrix& m)
{
    Matrix transpose{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            transpose[i][j] = m[j][i];
    return transpose;
}

Matrix MInvers(const Matrix& m)
{
    // Expands the determinant along row 0.
    double determinant = 0;
    for (int j = 0; j < 4; ++j)
        determinant += m[0][j] * cofactor(m, 0, j);
    // Only an exact zero is refused; a nearly singular matrix is still inverted, with large
    // entries.
    if (determinant == 0)
        Fatal_Error("Singular matrix in MInvers.\n");

    Matrix inverse{};
    // The indices are swapped on purpose: the inverse is the transposed matrix of cofactors over
    // the determinant.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse[i][j] = cofactor(m, j, i) / determinant;
    return inverse;
}

Transform Set_Translation_Transform(const Vector& offset)
{
    return {translation_matrix(offset), translation_matrix(-offset)};
}

Transform Set_Scaling_Transform(const Vector& factors)
{
    // No factor may be zero, as the inverse holds the reciprocals: {2, 1, 4} is undone by {0.5, 1,
    // 0.25}.
    return {scaling_matrix(factors), scaling_matrix(uniform_vector(1) / factors)};
}

Transform Set_Matrix_Transform(const Matrix& matrix)
{
    return {matrix, MInvers(matrix)};
}

Transform Set_Rotation_Transform(const Vector& angles)
{
    const Vector c{std::cos(radians(angles.x)), std::cos(radians(angles.y)), std::cos(radians(angles.z))};
    const Vector s{std::sin(radians(angles.x)), std::sin(radians(angles.y)), std::sin(radians(angles.z))};
    // Each row is where an axis ends up: at 90 degrees about x, the y axis goes to z.
    Transform transform = rotation(affine_matrix({1, 0, 0}, {0, c.x, s.x}, {0, -s.x, c.x}));
    Combine_Transforms(transform, rotation(affine_matrix({c.y, 0, -s.y}, {0, 1, 0}, {s.y, 0, c.y})));
    Combine_Transforms(transform, rotation(affine_matrix({c.z, s.z, 0}, {-s.z, c.z, 0}, {0, 0, 1})));
    return transform;
}

Transform Set_Axis_Rotation_Transform(const Vector& axis, double angle)
{
    // The formula below needs a unit axis. A zero axis has no direction and fills the matrix with
    // NaN.
    const auto [x, y, z] = normalised(axis);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // For the z axis and a quarter turn, the first row comes to {0, 1, 0}, so x goes to y.
    return rotation(affine_matrix({x * x + c * (1 - x * x), t * x * y + s * z, t * x * z - s * y},
                                  {t * x * y - s * z, y * y + c * (1 - y * y), t * y * z + s * x},
                                  {t * x * z + s * y, t * y * z - s * x, z * z + c * (1 - z * z)}));
}

Transform Set_Axis_Placement_Transform(const Vector& origin, const Vector& axis, double radius, double length)
{
    // The order matters: scaling acts along the shape's own axes only before the turn, and the
    // move comes last so that neither of the others shifts the origin.
    Transform transform = Set_Scaling_Transform({radius, radius, length});
    // Near z the turn is none or a half turn about x. Otherwise it is about z × axis, which is
    // {-axis.y, axis.x, 0}, by the angle whose cosine is axis.z; that holds only for a unit axis.
    // For {1, 0, 0} it is a quarter turn about y.
    if (std::abs(axis.z) > ALONG_Z_COSINE)
        Combine_Transforms(transform, Set_Axis_Rotation_Transform({1, 0, 0}, axis.z >= 0 ? 0 : PI));
    else
        Combine_Transforms(transform, Set_Axis_Rotation_Transform({-axis.y, axis.x, 0}, std::acos(axis.z)));
    Combine_Transforms(transform, Set_Translation_Transform(origin));
    return transform;
}

Owned<Transform> New_Transform()
{
    return tracked_new<Transform>("transform");
}

void Combine_Transforms(Transform& transform, const Transform& next)
{
    // The inverses multiply in the opposite order, because the last step must be undone first.
    // Both products are complete before the assignment, so `next` may be `transform` itself.
    transform = {matrix_product(transform.matrix, next.matrix), matrix_product(next.inverse, transform.inverse)};
}

void Combine_Transforms(Owned<Transform>& transform, const Transform& next)
{
    // An empty owner stands for no transform yet; the new one starts as the identity.
    if (!transform)
        transform = New_Transform();
    Combine_Transforms(*transform, next);
}

} // namespace halcyra
