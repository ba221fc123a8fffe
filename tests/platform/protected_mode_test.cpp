/*
 * Checks conventional memory blocks, selectors and physical mappings on the machine that
 * Scripted_PC installs. Refusals are provoked by naming the failing DPMI services in the machine's
 * configuration.
 */
#include "platform/dos/protected_mode.h"

#include "platform/scripted_pc.h"

namespace halcyra {
namespace {

using Protected_Mode = Scripted_PC;

TEST_F(Protected_Mode, BlocksOfConventionalMemoryAreSeenFromBothModesAndReused)
{
    const Real_Block first = pm_alloc_real_block(1024).value(), second = pm_alloc_real_block(1).value();
    // 1024 bytes are 64 paragraphs of 16 bytes.
    EXPECT_EQ(second.segment, first.segment + 64);
    pm_poke_word({second.selector, 14}, 0xBEEF);
    EXPECT_EQ(pm_peek_word(pm_get_real_pointer(second.segment, 14)), 0xBEEF);
    // One byte was asked for but a whole paragraph is usable: a word at 14 ends on byte 15, while
    // one at 15 crosses the limit and ends the process.
    EXPECT_EXIT(pm_peek_word({second.selector, 15}), testing::ExitedWithCode(1), "");

    pm_free_real_block(first);
    // 1025 bytes need 65 paragraphs and miss the gap of 64; 1000 need 63 and fit.
    EXPECT_EQ(pm_alloc_real_block(1025)->segment, second.segment + 1);
    EXPECT_EQ(pm_alloc_real_block(1000)->segment, first.segment);
    EXPECT_FALSE(pm_alloc_real_block(640 << 10));
}

TEST_F(Protected_Mode, ReportsWhatTheHostRefuses)
{
    constexpr Address HIGH = 0xE000'0123;
    EXPECT_EQ(pm_map_physical_near(HIGH, 100), HIGH);
    // The limit is the last valid offset, so 99 covers 100 bytes.
    EXPECT_EQ(pc().dpmi.linear_address(pm_create_selector(HIGH, 99).value(), 99, 1), HIGH + 99);

    switch_on({.failing_dpmi_services = {MAP_PHYSICAL_ADDRESS}});
    EXPECT_FALSE(pm_map_physical_near(HIGH, 100));
    EXPECT_FALSE(pm_create_selector(HIGH, 99));
    EXPECT_EQ(pm_map_physical_near(GRAPHICS_WINDOW, 100), GRAPHICS_WINDOW);

    for (const Dpmi_Service service : {ALLOCATE_DESCRIPTOR, SET_SEGMENT_BASE, SET_SEGMENT_LIMIT}) {
        install_machine(host, {.failing_dpmi_services = {service}});
        EXPECT_FALSE(pm_create_selector(0x1000, 99)) << service;
    }
}

} // namespace
} // namespace halcyra
