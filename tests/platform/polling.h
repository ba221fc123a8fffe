#pragma once

#include <chrono>
#include <thread>

namespace halcyra {

/// Asks until the answer is yes. The patience is for a loaded machine; only a failing test uses it up.
inline bool eventually(const auto& condition)
{
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + 60s;
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

} // namespace halcyra
