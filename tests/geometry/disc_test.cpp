/*
 * Shoots rays at discs and compares the depth, point and normal of the nearest hit with values
 * worked out by hand. The cases run along the limits of what counts as a hit, then through a
 * sheared copy beside its source, then at a disc made with a zero normal. Discs come from ring or
 * Create_Disc and are queried through Closest_Intersection.
 */
#include "geometry/disc.h"

#include "support/matchers.h"

namespace halcyra {
namespace {

const Vector DOWN{0, -1, 0};

/// Radius 2 with a hole of radius 1, lying flat at the height 1.
Owned<Disc> ring()
{
    // The normal is given with length 5, yet depths are expected as plain distances: from y = 4
    // down to y = 1 is 3.
    return Create_Disc({0, 1, 0}, {0, 5, 0}, 2, 1);
}

TEST(Disc, IsHitBetweenItsRadiiAndInFrontOfTheRay)
{
    const struct {
        const char* name;
        Line line;
        std::optional<double> depth;
    } cases[] = {
        {"on the ring", {{1.5, 4, 0}, DOWN}, 3},
        {"on the outer rim", {{2, 4, 0}, DOWN}, 3},
        {"on the inner rim", {{1, 4, 0}, DOWN}, 3},
        {"through the hole", {{0.99, 4, 0}, DOWN}, std::nullopt},
        {"outside", {{2.01, 4, 0}, DOWN}, std::nullopt},
        {"behind the ray", {{1.5, 0, 0}, DOWN}, std::nullopt},
        {"nearer than the least depth", {{1.5, 1.0009, 0}, DOWN}, std::nullopt},
        {"in its plane", {{-5, 1, 0}, {1, 0, 0}}, std::nullopt},
    };
    for (const auto& [name, line, depth] : cases) {
        const auto hit = Closest_Intersection(*ring(), Ray(line.Initial, line.Direction));
        ASSERT_EQ(hit.has_value(), depth.has_value()) << name;
        if (hit) {
            EXPECT_NEAR(hit->Depth, *depth, 1e-9) << name;
        }
    }
}

TEST(Disc, AShearedCopyKeepsItsNormalPerpendicularAndLeavesTheSourceAlone)
{
    const auto source = ring();
    const auto copy = Copy_Object(*source);
    // y' = y + x tilts the plane y = 1 into y - x = 1.
    Transform_Object(*copy, Set_Matrix_Transform({{{1, 1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}));

    const Ray ray({1.5, 4, 0}, DOWN);
    const auto hit = Closest_Intersection(*copy, ray);
    ASSERT_TRUE(hit);
    EXPECT_THAT(hit->IPoint, is_near({1.5, 2.5, 0}));
    // The normal needs the inverse transpose of the matrix: moved like a direction, (0, 1, 0)
    // would stay as it is.
    EXPECT_THAT(copy->Methods->Normal(*copy, *hit), is_near(normalised({-1, 1, 0})));
    EXPECT_THAT(Closest_Intersection(*source, ray).value().IPoint, is_near({1.5, 1, 0}));
}

TEST(Disc, WithoutANormalItIsNeverHitAndKeepsAFiniteBox)
{
    const auto disc = Create_Disc({}, {}, 1, 0);
    EXPECT_FALSE(Closest_Intersection(*disc, Ray({0, 0, -1}, {0, 0, 1})));
    EXPECT_TRUE(is_finite(disc->BBox.upper()));
}

} // namespace
} // namespace halcyra
