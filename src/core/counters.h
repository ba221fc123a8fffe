// What the program counts while it renders, for the statistics report.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace halcyra {

/// What the program counts as a whole. Each kind of shape counts its own tests, in Test_Counters of its own.
enum class Counter {
    Pixels,
    Samples,
    Rays,
    Rays_Saved,
    Reflected_Rays,
    Refracted_Rays,
    Transmitted_Rays,
    Total_Internal_Reflections,
    Noise_Calls,
    DNoise_Calls,
    Media_Samples,
    Media_Intervals,
    Roots_Tested,
    Roots_Eliminated,
    Istack_Overflows,

    // Tests, and those of them that succeeded
    // clang-format off
    Bounding_Object_Tests,    Bounding_Object_Hits,
    Clipping_Object_Tests,    Clipping_Object_Hits,
    Bounding_Box_Tests,       Bounding_Box_Hits,
    Light_Buffer_Tests,       Light_Buffer_Hits,
    Vista_Buffer_Tests,       Vista_Buffer_Hits,
    Shadow_Ray_Tests,         Shadow_Ray_Hits,
    // clang-format on

    Count
};

/// Tests of rays against something, and how many of them found a hit.
struct Test_Counts {
    std::uint64_t tests = 0, hits = 0;

    bool operator==(const Test_Counts&) const = default;
};

/// The tests of one kind of shape, or of one part of a shape, in the frame being rendered, and their row in the
/// statistics. A shape's source file defines one at namespace scope for each kind of test it makes, such as
/// `Test_Counters torus_bound_counters{"Torus Bound", 2001};`. It joins the table of intersection tests as the program
/// starts, and the table lists its rows by their places, lowest first.
struct Test_Counters : Test_Counts {
    /// The shapes take the hundreds from 100 in the order of the table, and the rows of a shape's parts the numbers
    /// after its own hundred.
    Test_Counters(const char* row_name, int row_place);
    Test_Counters(const Test_Counters&) = delete;
    Test_Counters& operator=(const Test_Counters&) = delete;

    const char* const name;
    const int place;
};

/// A table may hold this many rows.
constexpr std::size_t MOST_TEST_ROWS = 64;

/// The rows of the table, in its order.
std::span<const Test_Counters* const> test_rows();

/// The counts of a frame, or the sums of the frames of an animation.
struct Statistics {
    std::array<std::uint64_t, static_cast<std::size_t>(Counter::Count)> counters{};
    std::array<Test_Counts, MOST_TEST_ROWS> tests{}; ///< those of the Test_Counters, in the order of the table

    std::uint64_t& operator[](Counter counter) { return counters[static_cast<std::size_t>(counter)]; }
    std::uint64_t operator[](Counter counter) const { return counters[static_cast<std::size_t>(counter)]; }
};

/// What the frame being rendered has counted of each Counter.
inline std::array<std::uint64_t, static_cast<std::size_t>(Counter::Count)> frame_counters{};

/// All that the frame being rendered has counted so far.
Statistics frame_statistics();

/// Every count of the frame back to 0, the shapes' included.
void clear_frame_statistics();

inline void count(Counter counter, std::uint64_t amount = 1)
{
    frame_counters[static_cast<std::size_t>(counter)] += amount;
}

/// The same for the tests or the hits of Test_Counters: `count(disc_counters.tests)`.
inline void count(std::uint64_t& counter, std::uint64_t amount = 1)
{
    counter += amount;
}

/// Counts a success and passes the outcome on: `return counted(box_counters.hits, found);`.
inline bool counted(std::uint64_t& counter, bool success)
{
    counter += success;
    return success;
}

inline bool counted(Counter counter, bool success)
{
    count(counter, success);
    return success;
}

} // namespace halcyra
