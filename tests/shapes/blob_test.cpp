/*
 * Checks blobs by pictures and by single rays. Scene text becomes either a rendered picture,
 * compared with that of a simpler shape or of the same blob with another setting, or an object
 * whose hits are compared with Inside_Object. The expected sizes come from one density formula,
 * strength · (1 - r² / R²)², solved for the threshold. Strengths and thresholds are therefore
 * chosen together, and changing one of them moves the surface.
 */
#include "support/hits.h"
#include "support/matchers.h"
#include "support/scene_text.h"

namespace halcyra {
namespace {

const std::string VIEW = "camera { location <1, 2, -5> look_at 0 } light_source { <5, 9, -7> rgb 1 }"
                         "default { pigment { rgb 1 } }";

/// With strength 4 and threshold 2.25 the surface lies at half the radius: 4·(1 − 1/4)² = 2.25.
TEST(Blob, OneComponentLooksLikeTheBasicShapeThatItDescribes)
{
    // Components of radius 2 give a surface of radius 1. In the second case the centre 0.5 * x is
    // scaled to x, turned to y and moved to x + y, while the radius 1 becomes 2. A later threshold
    // replaces the one that the loop writes first; with both signs turned the surface stays in
    // place.
    const std::pair<std::string, std::string> cases[] = {
        {"component 4, 2, x", "sphere { x, 1 }"},
        {"sphere { 0.5 * x, 1, 4 scale 2 rotate 90 * z translate x } sturm", "sphere { x + y, 1 }"},
        {"sphere { 0, 1, 4 scale <5, 1, 1> rotate 45 * z }", "sphere { 0, 0.5 scale <5, 1, 1> rotate 45 * z }"},
        {"cylinder { -x, y, 2, strength 4 }", "merge { cylinder { -x, y, 1 } sphere { -x, 1 } sphere { y, 1 } }"},
        {"sphere { 0, 4000, 4 } scale 0.001", "sphere { 0, 2 }"},
        {"threshold -2.25 sphere { 0, 2, -4 }", "sphere { 0, 1 }"},
    };
    for (const auto& [items, shape] : cases)
        EXPECT_LT(
            differing_share(render(VIEW + "blob { threshold 2.25 " + items + '}', "+MB1"), render(VIEW + shape), 2),
            0.004)
            << items;
}

TEST(Blob, ACylinderIsNoThickerWhereItsCapsBegin)
{
    // At r = 0.99 the density is 2.28 and at r = 1.01 it is 2.22, just on either side of the
    // threshold. If the cylinder and a cap both counted in the plane where they meet, the density
    // there would double and the outer point would be inside.
    const auto rod = object_from_text("blob { threshold 2.25 cylinder { 0, z, 2, 4 } }");
    for (const double z : {0.0, 1.0}) {
        EXPECT_TRUE(Inside_Object({0.99, 0, z}, *rod));
        EXPECT_FALSE(Inside_Object({1.01, 0, z}, *rod));
    }
}

TEST(Blob, NoRaySlipsBetweenACylinderAndItsCaps)
{
    const auto rod = object_from_text("blob { threshold 2.25 cylinder { -y, y, 2, 4 } }");
    for (const double y : {-1.0, 1.0})
        for (const Vector& direction : {Vector{1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {0.6, 0, -0.8}})
            for (const double away : {5.5, 7.0}) {
                // The ray runs exactly in the plane between cylinder and cap and aims at the axis
                // from the given distance, so it must first meet the surface one unit before the
                // axis: at 4.5 for a start 5.5 away.
                const auto depths = depths_along(*rod, {Vector{0, y, 0} - away * direction, direction});
                ASSERT_FALSE(depths.empty()) << y << direction;
                EXPECT_NEAR(depths.front(), away - 1, 1e-6) << y << direction;
            }
}

TEST(Blob, IsHitWhereItsInsideEndsAtAnySizeAndBesideADent)
{
    for (const std::string size : {"0.01", "1", "100"}) {
        // Everything is built in units of S and scaled back by 1 / S, so the shape is the same for
        // the three sizes and the fixed tolerances below apply to each.
        const auto blob =
            object_from_text("#declare S = " + size
                             + "; blob { threshold 0.3 sphere { 0, S, 1 }"
                               "sphere { 0.9 * S * x, S, -1 } cylinder { 0, -S * x, S / 2, 1 } scale 1 / S }");
        for (int i = 0; i < 2000; ++i) {
            // These points lie inside the blob, so a ray through them cannot miss. At x = z = 0.2,
            // in units of S, the ball adds 0.92² = 0.85 and the dent takes away 0.47² = 0.22,
            // which leaves 0.63 against a threshold of 0.3.
            const Vector through{0.3 * std::sin(i) - 0.1, 0, 0.2 * std::sin(2.3 * i)};
            // Odd rays are almost parallel to y, with a tiny x part that is not quite zero; even
            // ones lean by up to 45°.
            const Vector direction = normalised({i % 2 ? 1e-9 : std::sin(3.7 * i), 1, 0});
            const Line ray{through - 5 * direction, direction};
            const auto depths = depths_along(*blob, ray);
            ASSERT_FALSE(depths.empty()) << size << through;
            ASSERT_FALSE(Inside_Object(ray.at(depths.front() - 1e-4), *blob)) << size << through;
            ASSERT_TRUE(Inside_Object(ray.at(depths.front() + 1e-4), *blob)) << size << through;
        }
    }
}

TEST(Blob, TheHierarchyChangesNothing)
{
    // The fixed seed makes both renders build the same blob. Every fifth ball is negative, so
    // leaving out a component may add surface as well as remove it. The text stops after the
    // hierarchy keyword, and the caller supplies the value and the closing brace.
    const std::string blob = "#declare R = seed(1); #macro Spot() (<rand(R), rand(R), rand(R)> * 3 - 1.5) #end "
                             "blob { threshold 0.5 #declare I = 0; #while (I < 60) #declare P = Spot(); "
                             "  sphere { Spot(), 0.6, (mod(I, 5) ? 1 : -1) pigment { rgb P } }"
                             "  cylinder { P, P + Spot() / 3, 0.3, 1 } #declare I = I + 1; #end hierarchy ";
    EXPECT_LT(differing_share(render(VIEW + blob + "on }"), render(VIEW + blob + "off }"), 1), 0.002);
}

TEST(Blob, HoldsMoreCoincidentComponentsThanSixteenBitsCount)
{
    // The densities add up to 40000 · (1 - 1/4)² = 22500 at radius 1, so a ray from z = -5 hits at
    // depth 4. The number of components is above 32767, the limit of a signed 16-bit count.
    const auto blob = object_from_text("blob { threshold 22500 #declare I = 0; #while (I < 40000) component 1, 2, 0 "
                                       "#declare I = I + 1; #end }");
    EXPECT_NEAR(Closest_Intersection(*blob, Ray({0, 0, -5}, {0, 0, 1})).value().Depth, 4, 1e-6);
}

TEST(Blob, TexturesBlendByDensityAndMoveOnceWithTheirComponent)
{
    // The cylinder is red only within 2.7 of where its texture's origin has moved to.
    const Picture picture = render(R"(
        camera { orthographic location -5 * z right 4 * x up 4 * y }
        default { finish { ambient 1 } }
        #declare Core = pigment { spherical color_map { [0.1 rgb y] [0.1 rgb x] } scale 3 }
        #declare B = blob {
            threshold 0.3
            sphere { -x, 1.5, 1 }
            cylinder { -9 * x, z - 9 * x, 1.5, 1 pigment { Core translate -9 * x } translate 10 * x }
            pigment { rgb z }
        }
        #declare Other = object { B scale 0.01 }
        object { B })");
    // Columns 6 and 26 lie beyond the reach of the other component and show one pure colour.
    // Column 16 is midway, where equal densities mix red and blue to about 127 each. Moving the
    // texture twice, or letting the scaled copy change B, would put green in place of the red.
    EXPECT_EQ(picture.at(6, 15), (Pixel{0, 0, 255}));
    EXPECT_EQ(picture.at(26, 15), (Pixel{255, 0, 0}));
    EXPECT_NEAR(picture.at(16, 15)[0], 127, 1);
    EXPECT_NEAR(picture.at(16, 15)[2], 127, 1);
}

TEST(Blob, SenselessComponentsAreNamed)
{
    // A cylinder with equal end points has no axis.
    expect_errors({
        {"blob { threshold 1 }", "Need at least one component in a blob."},
        {"blob { cylinder { x, x, 1, 1 } }", "Degenerate cylindrical component in blob."},
    });
    expect_messages({{"blob { sphere { z, 0, 1 } cylinder { z, 2 * z, 0, 1 } }", "Degenerate Blob element"}});
}

} // namespace
} // namespace halcyra
