/*
 * Tests height fields against geometry that can be built or worked out separately. Small pictures
 * of 16-bit heights become fields over the unit square, with height / 65536 as y, and rays are
 * sent at them from random places or straight down. The main test compares the hits with those on
 * a plain list of triangles made from the same numbers. The others cover edges, smoothing, picture
 * formats, water and refused input. Two flags on the object steer what is tested: CHILD_OBJECT
 * asks for all hits and HIERARCHY_FLAG selects how they are searched for.
 */
#include "shapes/height_field.h"

#include "core/numbers.h"
#include "geometry/triangle.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <random>

namespace halcyra {
namespace {

using testing::DoubleNear, testing::Pointwise;

/// A picture of 16-bit heights, given from its top row down.
Image picture_of(int width, const std::vector<unsigned>& heights)
{
    Image image;
    // The number of rows follows from the list, whose length must be a multiple of the width.
    image.set_size(width, static_cast<int>(heights.size()) / width);
    std::ranges::transform(heights, std::back_inserter(image.pixels), grey_16_pixel);
    return image;
}

/// Hits on an edge that two triangles share count once.
std::vector<double> distinct_depths(const Istack& hits)
{
    std::vector<double> depths;
    for (const Intersection& hit : hits.Entries)
        depths.push_back(hit.Depth);
    // Sorting has to come first, because unique compares neighbours only and the difference b - a
    // must not be negative.
    std::ranges::sort(depths);
    depths.erase(std::unique(depths.begin(), depths.end(), [](double a, double b) { return b - a < 1e-4; }),
                 depths.end());
    return depths;
}

std::optional<Intersection> hit_from_above(const Object& field, double x, double z)
{
    // Heights stay below 1, so a start at y = 2 is above any field. The result is empty where the
    // ray finds no ground.
    return Closest_Intersection(field, Ray({x, 2, z}, {0, -1, 0}));
}

Vector normal_from_above(const Object& field, double x, double z)
{
    return field.Methods->Normal(field, hit_from_above(field, x, z).value());
}

TEST(HeightField, IsHitWhereItsTrianglesAre)
{
    constexpr int WIDTH = 27, DEPTH = 18;
    std::mt19937 random(1);
    std::vector<unsigned> heights;
    // A slope that rises with x, roughened by noise. The highest possible value is 26 · 1500 +
    // 7999 = 46999, which fits into 16 bits.
    for (int i = 0; i < WIDTH * DEPTH; ++i)
        heights.push_back(i % WIDTH * 1500 + random() % 8000);
    const auto field = Create_HField(picture_of(WIDTH, heights));

    const auto point = [&](int x, int z) {
        // The picture starts with its top row, which lies at z = 1, so the row index runs against
        // z.
        return Vector{x / (WIDTH - 1.0), heights[(DEPTH - 1 - z) * WIDTH + x] / 65536.0, z / (DEPTH - 1.0)};
    };
    Object_List triangles;
    // Two triangles per cell, which share the diagonal from (x + 1, z) to (x, z + 1). The field
    // must split its cells along the same diagonal for the depths to agree.
    for (int z = 0; z + 1 < DEPTH; ++z)
        for (int x = 0; x + 1 < WIDTH; ++x)
            for (const Vector& corner : {point(x, z), point(x + 1, z + 1)})
                triangles.push_back(Create_Triangle({corner, point(x + 1, z), point(x, z + 1)}));

    std::uniform_real_distribution<double> place(-0.2, 1.2);
    int rays_with_several_hits = 0;
    for (int i = 0; i < 600; ++i) {
        const Vector start{place(random), place(random) * 0.7, place(random)};
        Vector direction = Vector{place(random), place(random) * 0.7, place(random)} - start;
        // About a quarter of the components are set to zero to get rays parallel to axes and
        // planes. The length test spares the last component that is left, so the direction can
        // still be normalised.
        for (const Axis axis : AXES)
            if (random() % 4 == 0 && length_squared(direction) > sqr(direction[axis]))
                direction[axis] = 0;
        const Ray ray(start, normalised(direction));

        Istack expected, all, nearest;
        for (const auto& triangle : triangles)
            triangle->Methods->All_Intersections(*triangle, ray, expected);
        // Two rays out of three use the hierarchy and the third goes without it, and both must
        // find the same hits.
        field->Flags.set(HIERARCHY_FLAG, i % 3 != 0);
        field->Type.set(CHILD_OBJECT);
        field->Methods->All_Intersections(*field, ray, all);
        field->Type.clear(CHILD_OBJECT);
        field->Methods->All_Intersections(*field, ray, nearest);

        const auto depths = distinct_depths(expected);
        ASSERT_THAT(distinct_depths(all), Pointwise(DoubleNear(1e-4), depths)) << "ray " << i;
        // Without the child flag the field may report fewer hits, but it must find something
        // exactly when the triangles do, and its first hit must be the nearest.
        ASSERT_EQ(nearest.Entries.empty(), depths.empty());
        if (!depths.empty()) {
            EXPECT_NEAR(distinct_depths(nearest).front(), depths.front(), 1e-4);
        }
        rays_with_several_hits += depths.size() > 2;
    }
    // Makes sure that the random rays include enough that cross the rough surface more than twice.
    EXPECT_GT(rays_with_several_hits, 20);
}

TEST(HeightField, ReachesItsFarEdgesAndCanBeSmoothedLater)
{
    // The middle column is 0.5 high at x = 0.5 and falls to zero at x = 1, a slope of one to one
    // with the normal <1, 1, 0> before normalising.
    const auto ridge = Create_HField(picture_of(3, {0, 0x8000, 0, 0, 0x8000, 0}));
    const Vector slope = normalised({1, 1, 0});
    EXPECT_THAT(hit_from_above(*ridge, 0.5, 1).value().IPoint, is_near({0.5, 0.5, 1}));
    EXPECT_THAT(normal_from_above(*ridge, 1, 1), is_near(slope));
    EXPECT_THAT(normal_from_above(*ridge, 0.51, 0.5), is_near(slope));

    // The flag is set on a finished copy, so the smooth normals must be available without building
    // the field again. On the ridge the two slopes cancel and leave a normal that points straight
    // up.
    const auto smooth = Copy_Object(*ridge);
    smooth->Flags.set(SMOOTHED_FLAG);
    EXPECT_THAT(normal_from_above(*smooth, 0.5, 0.5), is_near({0, 1, 0}));
    EXPECT_GT(normal_from_above(*smooth, 1, 1).x, 0.5);
}

TEST(HeightField, AHitBesideTheFloorOfAValleyIsNotUnderground)
{
    const auto valley = Create_HField(picture_of(3, {0x8000, 0, 0x8000, 0x8000, 0, 0x8000}));
    // The valley floor is at x = 0.5, and its sides rise one to one, so the target lies exactly on
    // the right side. The ray passes over the floor at a height of just 4e-5 and must not be taken
    // to start or run below the ground there.
    const Vector target{0.5 + 1e-5, 1e-5, 0.3}, direction = normalised({1, -3, 0});
    EXPECT_THAT(Closest_Intersection(*valley, Ray(target - direction, direction)).value().IPoint, is_near(target));
}

TEST(HeightField, TakesIndicesAsHeightsAndAPotFileInTwoHalves)
{
    Image image;
    image.set_size(5, 2);
    image.colour_map.resize(256);
    // As plain indices 0x40 is the high byte of the height 0x4000. In a POT file the columns 0 and
    // 1 hold high bytes and the columns 2 and 3 the low ones, which makes 0x4080; the odd fifth
    // column has no partner.
    image.indices = {0x40, 0x40, 0x80, 0x80, 9, 0x40, 0x40, 0x80, 0x80, 9};
    EXPECT_NEAR(hit_from_above(*Create_HField(image), 0.1, 0.5).value().IPoint.y, 0x4000 / 65536.0, 1e-9);
    image.file_type = POT_FILE;
    EXPECT_NEAR(hit_from_above(*Create_HField(image), 0.9, 0.5).value().IPoint.y, 0x4080 / 65536.0, 1e-9);
}

TEST(HeightField, WaterHidesTheLowGroundAndFillsIt)
{
    // The scale of 1.001 keeps the last column just short of 1, where the gradient would start
    // again at zero.
    const std::string ramp = "height_field { pattern 9, 9 { hf_gray_16 gradient x scale 1.001 "
                             "color_map { [0 rgb 0] [1 rgb 1] } } ";
    // Three ways to a level of 0.5. Version 1 counts in 256ths, so 128 means the same. The third
    // lowers the level of a declared field, so the ground between 0.5 and 0.9 must still exist
    // after the first level was set.
    for (const std::string& text : {ramp + "water_level 0.5 }", "#version 1; " + ramp + "water_level 128 }",
                                    "#declare Ramp = " + ramp + "water_level 0.9 } object { Ramp water_level 0.5 }"}) {
        const auto field = object_from_text(text);
        EXPECT_FALSE(hit_from_above(*field, 0.45, 0.5)) << text;
        EXPECT_TRUE(hit_from_above(*field, 0.55, 0.5)) << text;
        EXPECT_NEAR(field->BBox.lower().y, 0.5, 1e-6);
        // The ground at x = 0.1 is only 0.1 high, so this point is inside because of the water
        // above it. The filling has no floor: a point far below is inside too, but not one on the
        // edge of the square.
        EXPECT_TRUE(Inside_Object({0.1, 0.45, 0.5}, *field));
        EXPECT_FALSE(Inside_Object({0.1, 0.55, 0.5}, *field));
        EXPECT_TRUE(Inside_Object({0.5, -100, 0.5}, *field));
        EXPECT_FALSE(Inside_Object({1, -100, 0.5}, *field));
    }
}

TEST(HeightField, RefusesWhatHasNoCells)
{
    // A single column of points has no neighbour to form a cell with.
    expect_errors({{"height_field { pattern 1, 9 { rgb 1 } }", "at least 2 x 2 points"},
                   {"sphere { 0, 1 water_level 0.5 }", "Keyword 'water_level' cannot be used"}});
}

} // namespace
} // namespace halcyra
