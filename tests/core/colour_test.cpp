/*
 * Checks that Clip_Colour brings each of the five channels into the range 0 to 1 without touching
 * the other four.
 */
#include "core/colour.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace halcyra {
namespace {

TEST(Colour, ClippingBringsEachChannelIntoTheUnitRange)
{
    constexpr float INF = std::numeric_limits<float>::infinity(), NaN = std::numeric_limits<float>::quiet_NaN();
    // The infinities go to the nearer end, and NaN, which has no nearer end, becomes 0.
    const struct {
        float channel, expected;
    } cases[] = {{0.25f, 0.25f}, {1, 1}, {1.5f, 1}, {INF, 1}, {-0.5f, 0}, {-INF, 0}, {NaN, 0}, {-0.0f, 0}};
    // Each channel alone, among others that are left as they are
    for (int at = 0; at < 5; ++at)
        for (const auto [channel, expected] : cases) {
            Colour colour{0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
            float* const channels[] = {&colour.red, &colour.green, &colour.blue, &colour.filter, &colour.transmit};
            *channels[at] = channel;
            const Colour clipped = Clip_Colour(colour);
            const float got[] = {clipped.red, clipped.green, clipped.blue, clipped.filter, clipped.transmit};
            for (int i = 0; i < 5; ++i) {
                const float wanted = i == at ? expected : 0.5f;
                // The bits are compared because -0.0f == 0.0f holds: a channel returned as
                // negative zero would pass an ordinary comparison, but the last case asks for
                // positive zero.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got[i]), std::bit_cast<std::uint32_t>(wanted))
                    << "channel " << at << " set to " << channel << ", channel " << i << " gave " << got[i];
            }
        }
}

} // namespace
} // namespace halcyra
