#include "core/counters.h"

#include <algorithm>
#include <cstdlib>

namespace halcyra {
namespace {

/// In the order of their places. Filled while the program starts, before anything is counted.
constinit std::array<Test_Counters*, MOST_TEST_ROWS> rows{};
constinit std::size_t row_count = 0;

} // namespace

Test_Counters::Test_Counters(const char* row_name, int row_place) : name(row_name), place(row_place)
{
    // Statistics has room for no more: let every start of the program fail, not just a report.
    if (row_count == MOST_TEST_ROWS)
        std::abort();
    const auto end = rows.begin() + row_count++;
    const auto later = std::ranges::upper_bound(rows.begin(), end, place, {}, &Test_Counters::place);
    std::move_backward(later, end, end + 1);
    *later = this;
}

std::span<const Test_Counters* const> test_rows()
{
    return std::span(rows).first(row_count);
}

Statistics frame_statistics()
{
    Statistics statistics{.counters = frame_counters};
    std::ranges::transform(test_rows(), statistics.tests.begin(),
                           [](const Test_Counters* row) { return Test_Counts{*row}; });
    return statistics;
}

void clear_frame_statistics()
{
    frame_counters = {};
    for (Test_Counters* row : std::span(rows).first(row_count))
        static_cast<Test_Counts&>(*row) = {};
}

} // namespace halcyra
