// The part of the picture that is traced, and the block sizes of its preview.
#pragma once

namespace halcyra {

struct Options;

/// Checks the picture's size, and turns the rows and columns as the user gave them (counted from 1, or as fractions)
/// into 0-based starts and exclusive ends.
void settle_preview_and_window(Options& settling);

/// Settles the window of the picture as it is written anew from what the user gave, for a size that has changed.
void resettle_window();

/// Moves the left edge of the picture's window to a 0-based column.
void start_window_at(int column);

} // namespace halcyra
