/*
 * Runs the program in a limited address space and expects exit code 1 and a message in place of a
 * crash. One test uses up a fixed limit in several ways; the other lowers the limit until the
 * program no longer loads.
 */
#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

// The exit code when the dynamic loader cannot map the shared libraries, before any code of the
// program runs.
constexpr int NOT_LOADED = 127;

class Scarce_Memory : public testing::Test {
protected:
    void SetUp() override
    {
        // AddressSanitizer reserves terabytes of addresses, so a trial run under about 1 GB tells.
        // Skipping here skips the test body too.
        if (run("sphere { 0, 1 }", "", 1'000'000).messages.find("AddressSanitizer") != std::string::npos)
            GTEST_SKIP() << "AddressSanitizer cannot start in a limited address space";
    }

    Outcome run(const std::string& scene, const std::string& switches, int kilobytes) const
    {
        workspace.write("scene.hcy", scene);
        // The limit binds this shell and its children, not the test itself.
        return workspace.shell("ulimit -v " + std::to_string(kilobytes) + "; halcyra +Iscene +W8 +H8 " + switches);
    }

    static void expect_out_of_memory(const Outcome& outcome)
    {
        EXPECT_EQ(outcome.exit_code, 1) << outcome.messages;
        EXPECT_THAT(outcome.messages, testing::HasSubstr("Out of memory.  Cannot allocate"));
    }

    Workspace workspace;
};

TEST_F(Scarce_Memory, IsReportedWhateverUsesItUp)
{
    const std::pair<const char*, const char*> cases[] = {
        {"#while (1) sphere { 0, 1 pigment { rgb 1 } } #end", ""},
        {R"(#declare S = "a" #while (1) #declare S = concat(S, S) #end)", ""},
        {"height_field { pattern 60000, 60000 { rgb 1 } }", ""},
        {"sphere { 0, 1 }", "+W100000000 +FP"},
    };
    for (const auto& [scene, switches] : cases) {
        SCOPED_TRACE(scene);
        expect_out_of_memory(run(scene, switches, 50'000));
    }
}

TEST_F(Scarce_Memory, IsReportedFromTheVeryStart)
{
    int failures = 0;
    // High limits may succeed and are passed over; the failures lie between them and the loader's
    // own.
    for (int kilobytes = 24'000; kilobytes > 0; kilobytes -= 500) {
        const Outcome outcome = run("sphere { 0, 1 }", "", kilobytes);
        if (outcome.exit_code == NOT_LOADED)
            break;
        if (outcome.exit_code == 0)
            continue;
        SCOPED_TRACE(kilobytes);
        expect_out_of_memory(outcome);
        ++failures;
    }
    EXPECT_GT(failures, 0);
}

} // namespace
} // namespace halcyra
