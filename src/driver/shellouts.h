#pragma once

#include "core/options.h"

namespace halcyra {

/// Runs the user's command for a moment of the run, if there is one, and gives the action that its result calls for.
/// Around scenes and frames, the actions that end the program are taken here and do not return.
Shellout_Action Run_Shellout(Shellout moment);

} // namespace halcyra
