// The run's options, to be written. Only start-up, the option code and the driver include this: everything else takes
// the options as they have settled them.
#pragma once

#include "core/options.h"

namespace halcyra {

constexpr Options& settable_options()
{
    return Option_Record::record;
}

} // namespace halcyra
