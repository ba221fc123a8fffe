/*
 * Checks Find_Polynomial_Roots by building polynomials from chosen roots and asking for those
 * roots back. The tests cover every order by both methods, then awkward cases such as close,
 * repeated and complex roots, and last the removal of a root next to zero. That last test reads a
 * shared frame counter, so it clears the statistics first.
 */
#include "core/polynomial_roots.h"

#include "core/counters.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace halcyra {
namespace {

using Reals = std::vector<double>;
using testing::DoubleNear, testing::Pointwise;

/// The coefficients of `factor` · Π (t − root), highest power first.
Reals with_roots(const Reals& roots, Reals factor = {3})
{
    for (const double root : roots) {
        factor.push_back(0);
        // Runs from the back so that factor[i - 1] still holds its old value. Roots 1 and 2 turn
        // {3} into {3, -3} and then {3, -9, 6}, which is 3(t² - 3t + 2).
        for (std::size_t i = factor.size() - 1; i > 0; --i)
            factor[i] -= root * factor[i - 1];
    }
    return factor;
}

Reals solved(const Reals& coefficients, bool sturm = false, double epsilon = 0)
{
    const Roots found = Find_Polynomial_Roots(coefficients, sturm, epsilon);
    Reals roots(found.begin(), found.end());
    // The callers list their roots in ascending order, and Pointwise compares by position and also
    // fails on a different count.
    std::ranges::sort(roots);
    return roots;
}

TEST(PolynomialRoots, FindsKnownRootsOfEveryOrderByBothMethods)
{
    Reals roots;
    for (int order = 1; order <= MAX_POLYNOMIAL_ORDER; ++order) {
        // Each root is 1.45 times the one before, which keeps them well apart up to the highest
        // order.
        roots.push_back(0.4 * std::pow(1.45, order));
        for (const bool sturm : {false, true})
            EXPECT_THAT(solved(with_roots(roots), sturm), Pointwise(DoubleNear(1e-6), roots)) << order << ' ' << sturm;
    }
}

TEST(PolynomialRoots, HandlesCloseDoubleComplexAndNegativeRoots)
{
    // t² + t + 2 has the discriminant 1 - 8 = -7, so as a factor it adds a complex pair and no
    // real root.
    const Reals no_real_roots{1, 1, 2};
    // Sturm looks at positive roots alone: t⁴ - 5t² + 4 has the roots ±1 and ±2, but yields 1 and
    // 2 there. A leading 1e-11 is dropped, which leaves t² - 1.
    const struct {
        const char* name;
        Reals coefficients;
        bool sturm;
        Reals roots;
    } cases[] = {
        {"close pair", with_roots({1, 1.001, 3, 7}), false, {1, 1.001, 3, 7}},
        {"close pair of order 6", with_roots({1, 1.001, 2, 3, 5, 7}), false, {1, 1.001, 2, 3, 5, 7}},
        {"double root of a quadratic", with_roots({2, 2}), false, {2}},
        {"double root of a cubic", with_roots({1, 1, 4}), false, {1, 1, 4}},
        {"double root counts once for Sturm", with_roots({1, 1, 4}), true, {1, 4}},
        {"double root of order 5", with_roots({1, 2, 2, 3, 4}), false, {1, 2, 3, 4}},
        {"triple root", with_roots({2, 2, 2}), false, {2}},
        {"no real root", {1, 0, 5, 0, 4}, false, {}},
        {"one real root", with_roots({-2}, no_real_roots), false, {-2}},
        {"two real roots", with_roots({-2, 5}, no_real_roots), false, {-2, 5}},
        {"even quartic", with_roots({-2, -1, 1, 2}), false, {-2, -1, 1, 2}},
        {"Sturm sees (0, 1e7] only", with_roots({-2, 5, 2e7}), true, {5}},
        {"a badly scaled quartic goes to Sturm", {1, 1e-13, -5, 0, 4}, false, {1, 2}},
        {"vanishing leading terms", {1e-11, 1, 0, -1}, false, {-1, 1}},
        {"a constant", {0, 0, 1}, false, {}},
    };
    for (const auto& [name, coefficients, sturm, roots] : cases)
        EXPECT_THAT(solved(coefficients, sturm), Pointwise(DoubleNear(1e-5), roots)) << name;
}

TEST(PolynomialRoots, DividesOutTheRootThatARayStartsOnFromOrderThreeUp)
{
    clear_frame_statistics();
    EXPECT_EQ(solved(with_roots({1e-6, 1}), false, 1e-4).size(), 2U);
    // The factor t - 1e-7 adds a root below the epsilon of 1e-4 and raises the orders to 3, 4 and
    // 5. The quadratic above keeps its small root, hence three eliminations in all.
    for (const Reals& roots : {Reals{1, 2}, {1, 2, 3}, {1, 2, 3, 4}})
        EXPECT_THAT(solved(with_roots(roots, {1, -1e-7}), false, 1e-4), Pointwise(DoubleNear(1e-4), roots));
    EXPECT_EQ(frame_statistics()[Counter::Roots_Eliminated], 3U);
}

} // namespace
} // namespace halcyra
