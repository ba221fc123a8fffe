// Core is the bottom of the tree: whatever it needs from above, it declares in a header of its own.
#include "support/program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string_view>

namespace halcyra {
namespace {

TEST(Core_Includes, NameOnlyHeadersOfCore)
{
    constexpr std::string_view quoted_include = "#include \"";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source_tree() / "src/core")) {
        ++files;
        std::ifstream source(entry.path());
        int number = 0;
        for (std::string line; std::getline(source, line);) {
            ++number;
            if (line.starts_with(quoted_include)) {
                EXPECT_TRUE(line.substr(quoted_include.size()).starts_with("core/"))
                    << entry.path().filename().string() << ':' << number << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 10);
}

} // namespace
} // namespace halcyra
