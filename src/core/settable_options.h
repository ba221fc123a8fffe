// The run's options, to be written. Only the option code and start-up include this, and start-up hands the record on to
// what settles it; the frames and everything else take the options as they were settled.
#pragma once

#include "core/options.h"

namespace halcyra {

constexpr Options& settable_options()
{
    return Option_Record::record;
}

} // namespace halcyra
