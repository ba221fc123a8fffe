/*
 * Checks read_decimal against strtod, in the value and in where reading ends, on random decimals
 * from a fixed seed.
 */
#include "parser/scanner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace halcyra {
namespace {

TEST(Scanner, ReadsADecimalAsTheCLibraryDoes)
{
    std::mt19937_64 generator(1);
    for (int i = 0; i < 20'000; ++i) {
        std::string text = std::to_string(generator()).substr(0, 1 + generator() % 19);
        text.insert(generator() % (text.size() + 1), 1, '.');
        // Some endings continue the number and others stop it: e-3 is an exponent, a lone e is
        // not.
        text += std::array{"", ",", ".5", "e-3", "e", ":", "/9"}[generator() % 7];

        char* end = nullptr;
        const double expected = std::strtod(text.c_str(), &end);
        const Decimal read = read_decimal(text.data(), text.data() + text.size());
        ASSERT_EQ(read.value, expected) << text;
        ASSERT_EQ(read.end, end) << text;
    }
}

} // namespace
} // namespace halcyra
