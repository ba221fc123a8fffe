// The status line of a verbose render.
#pragma once

#include <optional>

namespace halcyra {

/// Begins the line for a row, or in a preview for a row of blocks.
void status_line(int y, std::optional<int> block_size = std::nullopt);

void end_row_status(int supersampled_pixels);
void end_mosaic_row_status();
void end_pretrace_row_status();
void clear_status_line();

} // namespace halcyra
