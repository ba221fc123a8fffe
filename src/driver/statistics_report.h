#pragma once

#include "core/counters.h"

#include <string>

namespace halcyra {

/// Prints the counters of a frame or an animation, with the memory used and the times taken.
void Report_Statistics(const Statistics& statistics);

void add_counters(Statistics& totals, const Statistics& more);

/// Right-aligned in 14 characters; in millions, with an 'm', when it does not fit.
std::string format_counter(std::uint64_t value);

} // namespace halcyra
