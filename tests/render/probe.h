// Judging a scene by one of its rays, or by a figure of its statistics.
#pragma once

#include "core/vector.h"
#include "support/program.h"

#include <gtest/gtest.h>

namespace halcyra {

struct Probe_Case {
    const char* name;
    std::string scene;
    Vector expected; ///< red, green and blue, from 0 to 1
    std::string switches = {};
};

/// The ray runs from <0, 0, -5> along the z axis. `common` stands after each scene.
inline void expect_probes(const std::string& common, const std::vector<Probe_Case>& cases)
{
    for (const auto& [name, scene, expected, switches] : cases) {
        // In a picture of two by two, the ray of the upper right pixel is the camera's axis.
        const Pixel pixel =
            render("camera { location -5 * z } " + scene + " " + common, "+W2 +H2 " + switches).at(1, 0);
        for (const Axis channel : AXES)
            EXPECT_NEAR(pixel[channel] + 0.5, 255 * expected[channel], 0.51) << name << ", channel " << channel;
    }
}

/// The number that follows `label` in the statistics.
inline long reported_count(const std::string& scene, const std::string& switches, const std::string& label)
{
    const std::string messages = run_scene(scene, switches).messages;
    return std::stol(messages.substr(messages.find(label)).substr(label.size()));
}

} // namespace halcyra
