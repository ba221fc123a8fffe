/*
 * Checks that chdtri turns degrees of freedom and an upper tail probability into the matching
 * chi-square quantile, and that it refuses degrees below one.
 */
#include "core/chi_square.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halcyra {
namespace {

TEST(ChiSquare, AgreesWithPublishedQuantiles)
{
    const struct {
        double degrees, tail, quantile;
    } cases[] = {
        {1, 0.995, 3.927e-5}, {1, 0.95, 0.003932},  {1, 0.5, 0.4549},       {1, 0.05, 3.841},   {1, 0.001, 10.828},
        {2, 0.05, 5.991},     {5, 0.9, 1.610},      {10, 0.99, 2.558},      {10, 0.01, 23.209}, {30, 0.1, 40.256},
        {100, 0.9, 82.358},   {100, 0.05, 124.342}, {1000, 0.05, 1074.679},
    };
    // Dividing keeps the tolerance relative, as the quantiles run from 4e-5 to 1075.
    for (const auto& [degrees, tail, quantile] : cases)
        EXPECT_NEAR(chdtri(degrees, tail) / quantile, 1, 3e-4) << degrees << ' ' << tail;
    // With two degrees the tail is exp(-x / 2), so the quantile is exactly -2 ln(tail), about 92.1
    // here.
    EXPECT_NEAR(chdtri(2, 1e-20), -2 * std::log(1e-20), 1e-9);
    EXPECT_EXIT(chdtri(0.5, 0.1), testing::ExitedWithCode(1), "Illegal values fd=0.500000 and y=0.100000");
}

} // namespace
} // namespace halcyra
