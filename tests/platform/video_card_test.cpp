// The video card by itself, with a screen larger than its memory.
#include "platform/pc/vbe_blocks.h"
#include "platform/pc/video_card.h"

#include <gmock/gmock.h>

#include <set>

namespace halcyra {
namespace {

/// Differs from byte to byte and from row to row, so that a byte read from the wrong place shows. It repeats with the
/// size of the memories below.
std::uint8_t byte_at(std::uint32_t address)
{
    return low_byte(address * 7 + (address >> 9));
}

/// A DAC component of 6 bits, stretched over 0..255.
std::uint8_t widened(int component)
{
    return low_byte(component << 2 | component >> 4);
}

TEST(Video_Card, ShowsTheRowsPastTheEndOfItsMemoryFromItsStart)
{
    const struct {
        std::uint32_t memory;
        Raster layout;
    } cases[] = {
        {1 << 18, {640, 480}},                  // row 409 runs over the end
        {1 << 20, {800, 600, 24, FIELDS_888}},  // so does a pixel of row 436
        {1 << 21, {1024, 768, 32, FIELDS_888}}, // row 511 ends at the end
    };
    for (const auto& [memory, layout] : cases) {
        SCOPED_TRACE(testing::Message() << layout.width << " x " << layout.height << " x " << layout.bits_per_pixel);
        Video_Card card(chipset_of(Adapter::Standard_VGA), memory);
        card.set_extended_mode(layout);
        for (int index = 0; index < 256; ++index)
            card.set_dac_entry(low_byte(index), index / 4, 63 - index / 4, index % 64);
        // A pixel at a time, as the program writes them, the last running over the end of memory. Backwards, so that a
        // pixel that spills into the next shows.
        const std::uint32_t size = layout.pixel_size();
        for (std::uint32_t pixel = (memory + size - 1) / size; pixel-- > 0;) {
            const std::uint32_t address = pixel * size;
            std::uint32_t value = 0;
            for (std::uint32_t byte = size; byte-- > 0;)
                value = value << 8 | byte_at(address + byte);
            card.move_window(address / BANK_SIZE * BANK_SIZE);
            card.write(address % BANK_SIZE, value, size);
        }

        const auto stored = [&](std::uint32_t address) { return byte_at(address % memory); };
        const Screen_Picture picture = card.picture();
        std::set<int> wrong_rows;
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x) {
                const std::uint32_t address = y * layout.pitch() + x * size;
                const int index = stored(address);
                const Screen_Colour expected = size == 1
                    ? Screen_Colour{widened(index / 4), widened(63 - index / 4), widened(index % 64)}
                    : Screen_Colour{stored(address + 2), stored(address + 1), stored(address)};
                if (picture.at(x, y) != expected)
                    wrong_rows.insert(y);
            }
        EXPECT_THAT(wrong_rows, testing::IsEmpty());
    }
}

TEST(Video_Card, WritesARunOfBytesAsItsBytesOneByOne)
{
    constexpr std::uint32_t MEMORY = 1 << 18;
    std::vector<std::byte> run(600);
    for (std::uint32_t i = 0; i < run.size(); ++i)
        run[i] = std::byte{byte_at(i)};
    // Within memory, and over its end round to its start
    for (const std::uint32_t window : {BANK_SIZE, MEMORY - BANK_SIZE}) {
        std::array<Screen_Picture, 2> pictures, changes;
        for (const bool at_once : {false, true}) {
            Video_Card card(chipset_of(Adapter::Standard_VGA), MEMORY);
            card.set_extended_mode({640, 480});
            static_cast<void>(card.take_changed_rows());
            card.move_window(window);
            if (at_once)
                card.write(BANK_SIZE - 300, run);
            else
                for (std::uint32_t i = 0; i < run.size(); ++i)
                    card.write(BANK_SIZE - 300 + i, std::to_integer<std::uint8_t>(run[i]), 1);
            changes[at_once] = card.take_changed_rows();
            pictures[at_once] = card.picture();
        }
        EXPECT_EQ(pictures[0].pixels, pictures[1].pixels) << window;
        EXPECT_EQ(changes[0].first_row, changes[1].first_row) << window;
        EXPECT_EQ(changes[0].pixels, changes[1].pixels) << window;
    }
}

} // namespace
} // namespace halcyra
