/*
 * Checks that each way of building a transform moves a point to where it should go and that the
 * inverse brings it back. Every case also tests directions against normals. A singular matrix must
 * end the program.
 */
#include "core/transform.h"

#include "core/numbers.h"
#include "support/matchers.h"

namespace halcyra {
namespace {

// The result applies `first` to a point and then `second`. Moving (0, 1, 1) by 1 along x and then
// scaling gives (2, 3, 4); the other order would give (1, 3, 4).
Transform then(Transform first, const Transform& second)
{
    Combine_Transforms(first, second);
    return first;
}

TEST(Transform, MovesPointsAsBuiltAndItsInverseBringsThemBack)
{
    // Points are row vectors, with the translation in the last row: x of (1, 1, 1) becomes 1 + 0 +
    // 4 + 5 = 10.
    const Matrix general{{{1, 2, 0, 0}, {0, 1, 3, 0}, {4, 0, 1, 0}, {5, 6, 7, 1}}};
    const Transform move_and_scale = then(Set_Translation_Transform({1, 0, 0}), Set_Scaling_Transform({2, 3, 4}));
    const struct {
        const char* name;
        Transform transform;
        Vector from, to;
    } cases[] = {
        {"about x", Set_Rotation_Transform({90, 0, 0}), {0, 1, 0}, {0, 0, 1}},
        {"about x, then y, then z", Set_Rotation_Transform({90, 90, 90}), {1, 2, 3}, {3, 2, -1}},
        {"about a diagonal", Set_Axis_Rotation_Transform({2, 2, 2}, radians(120)), {1, 2, 3}, {3, 1, 2}},
        {"move, then scale", move_and_scale, {0, 1, 1}, {2, 3, 4}},
        {"matrix", Set_Matrix_Transform(general), {1, 1, 1}, {10, 9, 11}},
        {"placed along an axis", Set_Axis_Placement_Transform({1, 1, 1}, {0.6, 0.8, 0}, 2, 5), {0, 0, 1}, {4, 5, 1}},
        {"placed along -z", Set_Axis_Placement_Transform({}, {0, 0, -1}, 2, 5), {1, 1, 1}, {2, -2, -5}},
    };
    for (const auto& [name, transform, from, to] : cases) {
        EXPECT_THAT(transform_point(from, transform), is_near(to)) << name;
        EXPECT_THAT(inverse_transform_point(to, transform), is_near(from)) << name;
        // The two are perpendicular, as 3 + 0 - 3 = 0, and must stay so. Under uneven scaling that
        // fails if a normal is transformed like a direction.
        const Vector tangent{1, 2, 3}, normal{3, 0, -1};
        EXPECT_NEAR(dot(transform_direction(tangent, transform), transform_normal(normal, transform)), 0, 1e-9) << name;
    }
}

TEST(Transform, ASingularMatrixIsFatal)
{
    EXPECT_EXIT(Set_Matrix_Transform({}), testing::ExitedWithCode(1), "Singular matrix in MInvers.");
}

} // namespace
} // namespace halcyra
