// The console windows behind the message streams, with what the rest of the platform asks of them.
#pragma once

#include "core/message_windows.h"

namespace halcyra {

/// Where the windows' text is plain, ends the status line if it is still open: what comes next, such as the output of a
/// program, then stands on a line of its own.
void end_open_status_line();

} // namespace halcyra
