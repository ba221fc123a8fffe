#pragma once

namespace halcyra {

enum class Browser_Result { Continue, Abort };

/// Lets the user page through the windows' histories until a key that does not move ends it: 'C' to continue, any
/// other to abort. With no window open it aborts at once.
Browser_Result Message_Browser();

} // namespace halcyra
