// How long the frames take, in seconds.
#pragma once

#include "core/numbers.h"

#include <chrono>

namespace halcyra {

struct Frame_Timing {
    double frame_start_time = 0; ///< when the current phase, parsing or tracing, began
    double parse_time = 0, render_time = 0;
    double total_parse_time = 0, total_render_time = 0;
    int frames_begun = 0;
};

inline Frame_Timing frame_timing;

inline double seconds_now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

inline double seconds_since_frame_start()
{
    return seconds_now() - frame_timing.frame_start_time;
}

struct Hours_Minutes_Seconds {
    long hours, minutes;
    double seconds;
};

inline Hours_Minutes_Seconds seconds_to_hms(double seconds)
{
    const long minutes = to_integer<long>(seconds / 60);
    return {minutes / 60, minutes % 60, seconds - 60 * static_cast<double>(minutes)};
}

} // namespace halcyra
