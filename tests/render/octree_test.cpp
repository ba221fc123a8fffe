/*
 * Checks how the octree files spheres and finds them again. The first test covers the choice of
 * cell and the input that has none. The second fills a tree with random samples and compares each
 * search with a plain scan over all blocks, which shows that none is missed.
 */
#include "render/octree.h"

#include <gtest/gtest.h>
#include <random>
#include <set>

namespace halcyra {
namespace {

TEST(Octree, ASphereGoesToTheSmallestCellThatHoldsItOrToNone)
{
    EXPECT_EQ(Octree_Node_Id_Sphere({1, 2, 3}, 0.2).value().size, 126);
    EXPECT_EQ(Octree_Node_Id_Sphere({1, 2, 3}, 0.1).value().size, 125);

    // No cell is given for a radius that is zero, negative, not finite, or beyond the sizes the
    // tree can express.
    for (const double radius : {0.0, -1.0, 1e-50, 1e50, double{NAN}, double{INFINITY}})
        EXPECT_FALSE(Octree_Node_Id_Sphere({}, radius)) << radius;
    for (const double x : {-2e7, double{NAN}, double{INFINITY}})
        EXPECT_FALSE(Octree_Node_Id_Sphere({x, 0, 0}, 1)) << x;
}

TEST(Octree, FindsEverySampleThatReachesAPointAndFewOthers)
{
    std::mt19937 generator;
    std::uniform_real_distribution<double> spread(-5, 5);
    const auto any_point = [&] { return Vector{spread(generator), spread(generator), spread(generator)}; };

    Octree tree;
    std::vector<Octree_Block> blocks(2000);
    int number = 0;
    for (Octree_Block& block : blocks) {
        // Every hundredth sample lies up to 500,000 units out, so the tree must also span great
        // distances.
        block.point = any_point() * (number % 100 == 0 ? 1e5 : 1);
        // Radii run from 2^-4.5 to 2^0.5, about 0.04 to 1.4, and so spread over several cell
        // sizes.
        block.harmonic_mean_distance = static_cast<float>(std::exp2(spread(generator) / 2 - 2));
        block.bounce_depth = 1 + number % 2;
        // The running number serves as the block's identity in visited; a float holds whole
        // numbers this small exactly. It must be raised last, after the lines above have used it.
        block.nearest_distance = static_cast<float>(number++);
        Octree_Insert(tree, block, Octree_Node_Id_Sphere(block.point, block.harmonic_mean_distance).value());
    }

    for (int trial = 0; trial < 200; ++trial) {
        const Vector point = any_point();
        std::set<float> visited;
        Octree_Visit_Near_Point(tree, point, 2, [&](const Octree_Block& block) {
            EXPECT_EQ(block.bounce_depth, 2);
            visited.insert(block.nearest_distance);
        });
        // A search that walked the whole tree would pass the check below, so this one limits it to
        // under 200 of the 2000 blocks.
        EXPECT_LT(visited.size(), blocks.size() / 10);
        for (const Octree_Block& block : blocks)
            if (block.bounce_depth == 2 && length(block.point - point) < block.harmonic_mean_distance) {
                ASSERT_TRUE(visited.contains(block.nearest_distance));
            }
    }
}

} // namespace
} // namespace halcyra
