#pragma once

namespace halcyra {

/// Prints the statistics of a frame that the user aborts, provided that its scene was parsed. The driver defines it.
void report_aborted_frame();

} // namespace halcyra
