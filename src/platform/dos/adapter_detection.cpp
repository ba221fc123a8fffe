/*
 * Works out which SVGA card is fitted and gives adapters their names. The tests ask the video
 * BIOS, look for text in the ROM, or write to registers and see what is kept; a test returns
 * nothing when it does not recognise the card. detect_svga_chipset runs them in order, stops at
 * the first finding and adds its memory flag to the shared display state. When none succeeds, the
 * card counts as a standard VGA.
 */
#include "platform/dos/adapter_detection.h"

#include "core/messages.h"
#include "platform/dos/card_access.h"
#include "platform/dos/display_state.h"
#include "platform/dos/vbe.h"

namespace halcyra {
namespace {

using enum Adapter;

constexpr std::pair<Adapter, const char*> ADAPTER_NAMES[] = {
    {Standard_VGA, "Standard VGA"},
    {Simulated_SVGA, "Simulated SVGA"},
    {Tseng_3000, "Tseng Labs 3000 SVGA"},
    {Tseng_4000, "Tseng Labs 4000 SVGA"},
    {ATT_VDC600, "AT&T VDC600 SVGA"},
    {Oak, "Oak Technologies SVGA"},
    {Video_7, "Video 7 SVGA"},
    {Cirrus, "Video 7 Vega (Cirrus) VGA"},
    {Paradise, "Paradise SVGA"},
    {Ahead_A, "Ahead Systems Ver. A SVGA"},
    {Ahead_B, "Ahead Systems Ver. B SVGA"},
    {Chips_And_Technologies, "Chips & Technologies SVGA"},
    {ATI, "ATI SVGA"},
    {Everex, "Everex SVGA"},
    {Trident, "Trident SVGA"},
    {VESA, "VESA Standard SVGA"},
    {ATI_Wonder_XL, "ATI VGA Wonder XL 32K Color SVGA"},
    {SpeedStar_24X, "Diamond SpeedStar 24X SVGA"},
    // These can be named, but run as a standard VGA.
    {Adapter{31}, "Hercules GWS/TIGA 16-bit"},
    {Adapter{32}, "Hercules GWS/TIGA 24-bit"},
    {Adapter{33}, "TrueColor 640 x 480"},
    {Adapter{34}, "TrueColor 800 x 600"},
    {Adapter{35}, "TrueColor 1024 x 768"},
};

/// What a test that recognises the card has found.
struct Card {
    Adapter type;
    // Not always measured: some tests report true for any card they recognise.
    bool has_512k;
};

using Finding = std::optional<Card>;

Registers ask_bios(Video_Service service)
{
    return pm_real_int86(VIDEO_BIOS, {.eax = service});
}

bool rom_reads(Rom_Signature place, std::string_view text)
{
    // Compares the first two characters as one word, so the text needs at least two. On x86 the
    // byte at the lower address is the low half, hence the swapped order. Dividing by 16 turns an
    // address into a real-mode segment.
    return pm_peek_word(pm_get_real_pointer(VIDEO_ROM / 16, low_word(place))) == word_of(text[1], text[0]);
}

std::uint8_t read_back(Card_Register place, int value)
{
    write_register(place, value);
    // The index written just before is still selected, so the data port gives back the same
    // register, showing which bits the card kept.
    return pc().in8(place.port + 1);
}

// Leaves the value in the port; a caller that wants the old one back must save it first.
bool port_keeps(Port port, int value)
{
    pc().out8(port, value);
    return pc().in8(port) == value;
}

/// Whether two Paradise offsets, in units of 4 KB, reach different memory that keeps what is written.
bool probe_video_memory(int a, int b)
{
    constexpr std::uint16_t PATTERN = 0x1234;
    const Far_Address word = pm_get_real_pointer(COLOUR_TEXT / 16, 0);
    const auto read = [&](int offset) {
        write_register(PARADISE_OFFSET, offset);
        return pm_peek_word(word);
    };
    const auto keeps = [&](int offset, std::uint16_t value) {
        write_register(PARADISE_OFFSET, offset);
        pm_poke_word(word, value);
        return pm_peek_word(word) == value;
    };

    // The exclusive-or gives a value sure to differ from the old one, so memory that ignores
    // writes cannot pass. For example, 0x0720 becomes 0x1514.
    const std::uint16_t at_a = read(a), marked = at_a ^ PATTERN;
    bool distinct = keeps(a, marked);
    if (distinct) {
        const std::uint16_t at_b = read(b);
        // If both offsets reach the same word, at_b is 0x1514 in that example, and this write puts
        // 0x0720 back. Reading `a` then no longer gives the marked value, and the answer is false.
        distinct = keeps(b, at_b ^ PATTERN) && read(a) == marked;
        keeps(b, at_b);
    }
    // Restored last: if both offsets share one word, the original value must be the final one
    // written. It also leaves the offset register at `a`.
    keeps(a, at_a);
    return distinct;
}

Finding test_vesa()
{
    return VBE_Detect() ? Finding({VESA, true}) : std::nullopt;
}

Finding test_ati()
{
    if (!rom_reads(ROM_PRODUCT, "31"))
        return std::nullopt;
    // The register is read only once the ROM text has matched; bit 0x20 stands for the larger
    // memory.
    return Card{ATI, (read_register(ATI_CONFIGURATION) & 0x20) != 0};
}

/// Some Everex boards carry a Trident chip.
Finding test_everex_service()
{
    const Registers status = ask_bios(EVEREX_GET_STATUS);
    if (low_byte(status.eax) != 0x70)
        return std::nullopt;
    // The lowest four bits are dropped before comparing, so 0x6784 counts as board 0x6780 and is
    // reported as a Trident.
    const unsigned board = status.edx & 0xFFF0;
    const bool trident = board == 0x6780 || board == 0x2360;
    // Prints a letter and the board number, such as T6780 or E6730; a board not listed here shows
    // as E0000.
    Render_Message("\n%c%04X\n", trident ? 'T' : 'E', trident || board == 0x6730 ? board : 0);
    return Card{trident ? Trident : Everex, (high_byte(status.ecx) & 0xC0) != 0};
}

Finding test_trident()
{
    const int version = read_register(TRIDENT_VERSION);
    // Only versions 2 to 15 are accepted, which rules out readings such as 0 and 0xFF.
    if (version < 2 || version > 15)
        return std::nullopt;
    Render_Message("\nT0000\n");
    return Card{Trident, true};
}

/// The key opens the lock, and the key with its nibbles swapped shuts it.
Finding test_cirrus()
{
    const int start_address = read_register(START_ADDRESS_HIGH);
    write_register(START_ADDRESS_HIGH, 0);
    const std::uint8_t key = read_register(CIRRUS_KEY);
    // A key of 0xEA is tried as 0xAE first, which must make the lock read 0, and then as itself,
    // which must make it read 1. In this order a recognised card is left unlocked.
    const bool obeys = read_back(CIRRUS_LOCK, std::rotl(key, 4)) == 0 && read_back(CIRRUS_LOCK, key) == 1;
    // Put back whatever the outcome, since this register helps decide which part of video memory
    // is shown.
    write_register(START_ADDRESS_HIGH, start_address);
    return obeys ? Finding({Cirrus, false}) : std::nullopt;
}

Finding test_video_7()
{
    if (low_word(ask_bios(VIDEO_7_IDENTIFY).ebx) != word_of('V', '7'))
        return std::nullopt;
    // The top bit of the answer is masked off before the count is compared: 0x82 counts as 2 and
    // passes, 0x81 as 1 and does not.
    return Card{Video_7, (high_byte(ask_bios(VIDEO_7_GET_MEMORY).eax) & 0x7F) > 1};
}

Finding test_paradise()
{
    constexpr int BEYOND_256K = 0x40;
    // A register that is not 0 rules the card out. It also means that the probes below, which both
    // finish at offset 0, leave it as it was found.
    if (read_register(PARADISE_OFFSET) != 0)
        return std::nullopt;
    write_register(PARADISE_LOCK, 0x05);
    if (!probe_video_memory(0, 1))
        return std::nullopt;
    // 0x40 steps of 4 KB are 256 KB, so the second probe succeeds only if there is separate memory
    // beyond that.
    return Card{rom_reads(ROM_MODEL, "16") ? ATT_VDC600 : Paradise, probe_video_memory(0, BEYOND_256K)};
}

Finding test_chips_and_technologies()
{
    const Registers info = ask_bios(CHIPS_GET_INFO);
    return low_byte(info.eax) == 0x5F ? Finding({Chips_And_Technologies, high_byte(info.ebx) != 0}) : std::nullopt;
}

bool unlock_tseng_4000()
{
    constexpr Port HERCULES_COMPATIBILITY = 0x3BF, MODE_CONTROL = 0x3D8;
    const int start_address = read_register(TSENG_START_ADDRESS);
    // Between them the two patterns set and clear each of the low four bits. A register that fails
    // to hold either ends the attempt before the mode ports are written.
    for (const int pattern : {0x0A, 0x05})
        if ((read_back(TSENG_START_ADDRESS, pattern) & 0x0F) != pattern)
            return false;
    write_register(TSENG_START_ADDRESS, start_address);
    // Both bits of the mask must be set: 0x0A passes, 0x08 alone does not.
    display.has_512k |= (read_register(TSENG_MEMORY) & 0x0A) == 0x0A;
    pc().out8(HERCULES_COMPATIBILITY, 0x03);
    for (const int value : {0xA0, 0x29, 0xA0})
        pc().out8(MODE_CONTROL, value);
    return true;
}

Finding test_tseng()
{
    // A failed unlock does not rule the family out; it only selects the 3000 if the segment
    // register then proves to be there.
    const bool is_4000 = unlock_tseng_4000();
    const int segment = pc().in8(TSENG_SEGMENT);
    // 0xAA and 0x55 are complements, so every bit of the port must hold both a 0 and a 1.
    if (!port_keeps(TSENG_SEGMENT, 0xAA) || !port_keeps(TSENG_SEGMENT, 0x55))
        return std::nullopt;
    pc().out8(TSENG_SEGMENT, segment);
    return Card{is_4000 ? Tseng_4000 : Tseng_3000, true};
}

Finding test_ahead()
{
    // The same value is written for both versions, and the lowest bit read back tells them apart.
    switch (read_back(AHEAD_ENABLE, 0x20)) {
    case 0x20: return Card{Ahead_A, true};
    case 0x21: return Card{Ahead_B, true};
    default: return std::nullopt;
    }
}

Finding test_oak()
{
    // The top three bits must be 011, so any reading from 0x60 to 0x7F passes.
    if ((pc().in8(OAK_INDEX) & 0xE0) != 0x60)
        return std::nullopt;
    return Card{Oak, (read_register({OAK_INDEX, 0x0D}) & 0x80) != 0};
}

/// The order matters: a later probe may upset, or be answered by, a card that an earlier test recognises.
constexpr std::array TESTS{test_vesa,    test_ati,      test_everex_service,         test_trident, test_cirrus,
                           test_video_7, test_paradise, test_chips_and_technologies, test_tseng,   test_ahead,
                           test_oak};

} // namespace

Adapter detect_svga_chipset()
{
    for (const auto test : TESTS)
        if (const Finding card = test()) {
            // Added with OR, so a flag that was set earlier is not cleared by a card reported as
            // smaller.
            display.has_512k |= card->has_512k;
            return card->type;
        }
    return Standard_VGA;
}

const char* adapter_name(Adapter type)
{
    for (const auto& [adapter, name] : ADAPTER_NAMES)
        if (adapter == type)
            return name;
    // An adapter that is not in the table gets an empty string, not a null pointer, so the result
    // can be printed as it is.
    return "";
}

} // namespace halcyra
