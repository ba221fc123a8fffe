/*
 * Checks how interior and media statements are read: what a declared interior passes on to its
 * copies, which sampling values stop the parse and which oddities only draw a message.
 */
#include "parser/media_statements.h"

#include "support/scene_text.h"

#include <gtest/gtest.h>

namespace halcyra {
namespace {

TEST(MediaStatements, ADeclaredInteriorIsCopiedWithItsMediaNewestFirst)
{
    // Both blocks start from Glass. The second is read after the first has added media and fading
    // to its copy, so it shows whether the declaration itself stayed unchanged.
    const Scene_Text text(R"(
        #declare Cloud = density { bozo }
        #declare Smoke = media { intervals 3 density { Cloud } }
        #declare Glass = interior { ior 1.5 caustics 1 media { Smoke } }
        { Glass fade_distance 2 fade_power 3 media { Smoke samples 2 5 density { Cloud scale 2 } } }
        { Glass })");
    Shared<Interior> changed, plain;
    Parse_Interior(changed);
    Parse_Interior(plain);

    EXPECT_EQ(changed->IOR, 1.5);
    EXPECT_EQ(changed->Caustics, 45);
    // The fade is 1 / (1 + (4 / 2)^3) = 1 / 9.
    EXPECT_DOUBLE_EQ(interior_fade(*changed, 4), 1.0 / 9);
    ASSERT_EQ(changed->Media_List.size(), 2U);
    EXPECT_EQ(changed->Media_List[0].intervals, 3);
    EXPECT_EQ(changed->Media_List[0].samples_max, 5);
    // One density comes with Smoke and the other is added in the block.
    EXPECT_EQ(changed->Media_List[0].density.size(), 2U);

    EXPECT_EQ(interior_fade(*plain, 4), 1);
    ASSERT_EQ(plain->Media_List.size(), 1U);
    EXPECT_EQ(plain->Media_List[0].density.size(), 1U);
}

TEST(MediaStatements, RejectImpossibleSampling)
{
    // An interval count of 0.9 is refused rather than rounded up to 1. Confidence must lie
    // strictly between 0 and 1, as both ends are errors.
    expect_errors({
        {"media { intervals 0.9 }", "At least one interval is needed in media."},
        {"media { intervals 1e9 }", "Too many intervals in media"},
        {"media { samples 0, 1 }", "At least one sample per interval is needed in media."},
        {"media { samples 3, 2 }", "Maximum number of samples per interval smaller than minimum number."},
        {"media { confidence 0 }", "Illegal confidence value in media."},
        {"media { confidence 1 }", "Illegal confidence value in media."},
        {"media { scattering { 4, 1 eccentricity 0.5 } }", "Eccentricity cannot be used with this scattering type."},
    });
}

TEST(MediaStatements, WarnAndGoOn)
{
    // The prefix leaves the sphere and its interior open, so a row must close both after its own
    // statement.
    const std::string object = "sphere { 3 * z, 1 pigment { rgb 1 } interior { ";
    expect_messages({
        {object + "media { scattering { 6, 1 } } } }", "Unknown atmospheric scattering type."},
        {object + "media { light_group \"none\" } } }", "Light_Group of none is a special case"},
        {object + "refraction 0.5 } }", "Refraction value unnecessary to turn on refraction."},
    });
}

} // namespace
} // namespace halcyra
