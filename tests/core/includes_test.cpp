// Core is the bottom of the tree: whatever it needs from above, it declares in a header of its own.
#include "support/program.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace halcyra {
namespace {

TEST(Core_Includes, NameOnlyHeadersOfCore)
{
    const std::regex quoted_include(R"(^\s*#\s*include\s*"([^"]*)\")");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(source_tree() / "src/core")) {
        ++files;
        std::ifstream source(entry.path());
        int number = 0;
        for (std::string line; std::getline(source, line);) {
            ++number;
            std::smatch include;
            if (std::regex_search(line, include, quoted_include)) {
                EXPECT_TRUE(include[1].str().starts_with("core/"))
                    << entry.path().filename().string() << ':' << number << ": " << line;
            }
        }
    }
    EXPECT_GT(files, 10);
}

} // namespace
} // namespace halcyra
