/*
 * Feeds the parser small fog, rainbow and sky_sphere scenes, each paired with a message it has to
 * give: errors in the first test, warnings in the second.
 */
#include "support/program.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

TEST(AtmosphereStatements, RejectWhatCannotBeDrawn)
{
    // Some cases rest on default vectors: scaling y by 0 wipes out the fog's up vector, and -2 * y
    // is co-linear with the rainbow's although it points the other way.
    expect_errors({
        {"fog { up 0 }", "Fog's up vector is zero."},
        {"fog { scale <1, 0, 1> }", "Fog's up vector is zero."},
        {"rainbow { arc_angle 361 }", "Illegal arc angle in rainbow"},
        {"rainbow { falloff_angle -1 }", "Illegal falloff angle in rainbow"},
        {"rainbow { direction z arc_angle 90 falloff_angle 100 }", "Arc angle is smaller than falloff angle"},
        {"rainbow { }", "Rainbow's direction vector is zero."},
        {"rainbow { direction z up 0 }", "Rainbow's up vector is zero."},
        {"rainbow { direction -2 * y }", "Rainbow's up and direction vector are co-linear."},
        {"sky_sphere { scale 2 }", "Empty sky_sphere statement."},
    });
}

TEST(AtmosphereStatements, WarnAndGoOn)
{
    const std::string object = "sphere { 3 * z, 1 pigment { rgb 1 } }";
    // The sphere gives each scene something to draw besides the statement being tested.
    expect_messages({
        {object + "fog { rgb 1 distance 1 fog_type 3 }", "Unknown fog type."},
        {object + "fog { 20 rgb 1 }", "Should use distance keyword."},
        {object + "fog { translate x }", "A fog's up vector can't be translated."},
        {object + "sky_sphere { pigment { scale 2 } }", "Pigment type unspecified or not 1st item."},
    });
}

} // namespace
} // namespace halcyra
