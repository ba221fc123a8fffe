/*
 * Turns the number of a 64 KB bank into the register writes that each chipset wants. svga_set_bank
 * picks the case by the display's adapter_type and leaves the card alone for an adapter without
 * one. Some chipsets take the whole number in one register, while others spread its bits over
 * several, one of them often the page bit of the miscellaneous output register.
 */
#include "platform/dos/bank_switching.h"

#include "platform/dos/card_access.h"
#include "platform/dos/display_state.h"

namespace halcyra {
namespace {

/// For the chipsets that take one bank for reading and one for writing.
int in_both_nibbles(int bank)
{
    // Bank 5 gives 0x55.
    return (bank & 0x0F) * 0x11;
}

void set_page_bit(bool set)
{
    // Reads the register first, since its other bits must stay as they are.
    pc().out8(MISC_OUTPUT_WRITE, (pc().in8(MISC_OUTPUT_READ) & ~MISC_PAGE_BIT) | (set ? MISC_PAGE_BIT : 0));
}

void set_video_7_bank(int bank)
{
    // Bits 2 and 3 go in twice: bank 6 gives 4 | 1 = 5, with page 0 and the page bit set.
    const int upper_bits = (bank & 0x0C) | (bank & 0x0C) >> 2;
    write_register(VIDEO_7_LOCK, 0xEA);
    write_register(VIDEO_7_PAGE, bank & 1);
    write_register(VIDEO_7_BANK, upper_bits);
    write_register_bits(VIDEO_7_BANK, 0x0F, upper_bits);
    set_page_bit(bank & 2);
}

// A word written to the graphics controller's data port puts its high byte into the Ahead segment register.

void set_ahead_a_bank(int bank)
{
    write_register(AHEAD_ENABLE, 0x20);
    set_page_bit(bank & 1);
    pc().out8(GRAPHICS_CONTROLLER + 1, 0);
    // Bit 0 went into the page bit; the rest fills the low three bits here, and 0xF8 keeps the
    // upper five.
    pc().out16(GRAPHICS_CONTROLLER + 1, word_of(bank >> 1 | (pc().in8(AHEAD_SEGMENT) & 0xF8), 0));
}

void set_ahead_b_bank(int bank)
{
    write_register(AHEAD_ENABLE, 0x20);
    pc().out16(GRAPHICS_CONTROLLER + 1, word_of(in_both_nibbles(bank), 0x0D));
}

void set_trident_bank(int bank)
{
    write_register_bits(GRAPHICS_MISC, 0x04, 0x04);
    read_register(TRIDENT_VERSION); // reading it selects the newer meaning of the bank register
    write_register(TRIDENT_BANK, bank ^ 2);
}

} // namespace

void svga_set_bank(int bank)
{
    switch (display.adapter_type) {
        using enum Adapter;
    // The read and write banks are three bits each: bank 3 gives 0x5B.
    case Tseng_3000: return pc().out8(TSENG_SEGMENT, 0x40 | (bank & 7) << 3 | (bank & 7));
    case Tseng_4000: return pc().out8(TSENG_SEGMENT, in_both_nibbles(bank));
    case ATT_VDC600:
    case Paradise:
    // The offset counts in steps of 4 KB, sixteen to a bank.
    case SpeedStar_24X: write_register(PARADISE_LOCK, 0x05); return write_register(PARADISE_OFFSET, bank << 4);
    case Oak: return pc().out8(OAK_DATA, in_both_nibbles(bank));
    case Video_7: return set_video_7_bank(bank);
    case Ahead_A: return set_ahead_a_bank(bank);
    case Ahead_B: return set_ahead_b_bank(bank);
    case Chips_And_Technologies: return pc().out8(CHIPS_DATA, bank << 2);
    case ATI:
    case ATI_Wonder_XL: return write_register_bits(ATI_BANK, 0x1E, bank << 1);
    // The page bit is inverted here: banks 0 and 1 set it, 2 and 3 clear it.
    case Everex: write_register_bits(EVEREX_CONTROL, 0x80, (bank & 1) << 7); return set_page_bit(!(bank & 2));
    case Trident: return set_trident_bank(bank);
    default: return;
    }
}

} // namespace halcyra
