/*
 * Describes the PC's video cards as constant data: each entry of one table names the modes,
 * registers and BIOS answers of a chipset, its ROM signature, and a function that turns register
 * values into the place of the graphics window in video memory. chipset_of hands out references
 * into that table and copies nothing. The window functions take the current Register_File and keep
 * no state, so their result follows whatever was last written to the registers.
 */
#include "platform/pc/chipsets.h"

#include <algorithm>

namespace halcyra {
namespace {

// As a writable mask, zero lets no bit through Register_File::write, so the register keeps its
// defined value whatever is written.
constexpr std::uint8_t READ_ONLY = 0;

// Fifteen bits still take two bytes, since pixel_size rounds up: (15 + 7) / 8 = 2, so a row of 640
// pixels has a pitch of 1280.
constexpr Raster high_colour(int width, int height)
{
    return {width, height, 15, FIELDS_555};
}

// The comparison reduces the bit to 0 or 1 wherever it lies in the register, so that callers can
// shift or negate it.
int page_bit(const Register_File& registers)
{
    return (registers[MISC_OUTPUT] & MISC_PAGE_BIT) != 0;
}

constexpr Register_Definition PAGE_BIT_CLEAR{MISC_OUTPUT, 0x43};

constexpr Chipset_Mode TSENG_3000_MODES[] = {{0x2D, {640, 350}}, {0x2E, {640, 480}}, {0x30, {800, 600}}};
constexpr Register_Definition TSENG_3000_REGISTERS[] = {{{TSENG_SEGMENT}}};

// The high-colour modes share one value of AX, so the third column, BL, tells them apart: 2Eh
// there is 640x480 in 15 bits, while 2Eh as AX is 640x480 in 8.
constexpr Chipset_Mode TSENG_4000_MODES[] = {
    {0x2D, {640, 350}},
    {0x78, {640, 400}},
    {0x2E, {640, 480}},
    {0x30, {800, 600}},
    {0x38, {1024, 768}},
    {TSENG_SET_HIGH_COLOUR_MODE, high_colour(320, 200), 0x13},
    {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 350), 0x2D},
    {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 400), 0x2F},
    {TSENG_SET_HIGH_COLOUR_MODE, high_colour(640, 480), 0x2E},
    {TSENG_SET_HIGH_COLOUR_MODE, high_colour(800, 600), 0x30},
};
// The mask 0Fh makes TSENG_START_ADDRESS keep only its low four bits: after FFh is written it
// reads 0Fh.
constexpr Register_Definition TSENG_4000_REGISTERS[] = {
    {{TSENG_SEGMENT}}, {TSENG_START_ADDRESS, 0, 0x0F}, {TSENG_MEMORY, 0x0B}};
constexpr Bios_Answer TSENG_4000_ANSWERS[] = {{TSENG_GET_DAC_TYPE, {.eax = 0x0010, .ebx = 1}}};

constexpr Chipset_Mode ATT_MODES[] = {{0x5E, {640, 400}}};
constexpr Chipset_Mode PARADISE_MODES[] = {{0x5F, {640, 480}}};
constexpr Chipset_Mode SPEEDSTAR_MODES[] = {
    {0x62, high_colour(640, 480)}, {0x63, high_colour(800, 600)}, {0x72, {640, 480, 24, FIELDS_888_RED_FIRST}}};
constexpr Register_Definition PARADISE_REGISTERS[] = {{PARADISE_OFFSET}, {PARADISE_LOCK}};

std::uint32_t paradise_offset(const Register_File& registers)
{
    // The register counts in steps of 4 KB, finer than a bank: 16 moves the window by 65536 bytes,
    // and 1 by only 4096.
    return registers[PARADISE_OFFSET] * 4096;
}

constexpr Chipset_Mode OAK_MODES[] = {{0x53, {640, 480}}};
// The index register keeps its upper three bits: writing 11h over 60h gives 71h. The data register
// starts at 80h, which is still bank 0, because the window offset uses only its low four bits.
constexpr Register_Definition OAK_REGISTERS[] = {{{OAK_INDEX}, 0x60, 0x1F}, {{OAK_DATA}, 0x80}};

constexpr Chipset_Mode VIDEO_7_MODES[] = {{VIDEO_7_SET_MODE, {640, 480}, 0x67}};
constexpr Register_Definition VIDEO_7_REGISTERS[] = {PAGE_BIT_CLEAR, {VIDEO_7_BANK}, {VIDEO_7_PAGE}};
constexpr Bios_Answer VIDEO_7_ANSWERS[] = {{VIDEO_7_IDENTIFY, {.eax = 0x6F00, .ebx = word_of('V', '7')}},
                                           {VIDEO_7_GET_MEMORY, {.eax = 0x826F}}};

constexpr Register_Definition CIRRUS_REGISTERS[] = {{CIRRUS_LOCK}, {CIRRUS_KEY, 0xEC, READ_ONLY}};

constexpr Chipset_Mode AHEAD_MODES[] = {{0x61, {640, 480}}};
// The low four bits of AHEAD_ENABLE are fixed, 0 here and 1 in the B table, so the two chipsets
// stay distinguishable after a write: 20h reads back as 20h here and as 21h there.
constexpr Register_Definition AHEAD_A_REGISTERS[] = {PAGE_BIT_CLEAR, {AHEAD_ENABLE, 0, 0xF0}, {{AHEAD_SEGMENT}}};
constexpr Register_Definition AHEAD_B_REGISTERS[] = {{AHEAD_ENABLE, 1, 0xF0}, {{AHEAD_SEGMENT}}};

constexpr Chipset_Mode CHIPS_MODES[] = {{0x78, {640, 400}}, {0x79, {640, 480}}};
constexpr Register_Definition CHIPS_REGISTERS[] = {{{CHIPS_INDEX}}, {{CHIPS_DATA}}};
constexpr Bios_Answer CHIPS_ANSWERS[] = {{CHIPS_GET_INFO, {.eax = 0x005F, .ebx = 0x0100}}};

constexpr Chipset_Mode ATI_MODES[] = {{0x62, {640, 480}}, {0x63, {800, 600}}, {0x64, {1024, 768}}};
constexpr Chipset_Mode ATI_WONDER_MODES[] = {{0x72, high_colour(640, 480)}};
constexpr Register_Definition ATI_REGISTERS[] = {{ATI_BANK}, {ATI_CONFIGURATION, 0x20, READ_ONLY}};

std::uint32_t ati_offset(const Register_File& registers)
{
    // The bank is in bits 1 to 4 and bit 0 is ignored: 06h and 07h both give bank 3, offset
    // 30000h.
    return (registers[ATI_BANK] >> 1 & 0x0F) * BANK_SIZE;
}

constexpr Chipset_Mode EVEREX_MODES[] = {{0x70, {640, 480}, 0x30}};
constexpr Register_Definition EVEREX_REGISTERS[] = {{EVEREX_CONTROL}};
constexpr Bios_Answer EVEREX_ANSWERS[] = {{EVEREX_GET_STATUS, {.eax = 0x0070, .ecx = 0x4000, .edx = 0x6730}}};

constexpr Chipset_Mode TRIDENT_MODES[] = {{0x5D, {640, 480}}};
// TRIDENT_BANK starts at 2 because the window offset inverts that bit: 2 ^ 2 is bank 0. To reach
// bank 5 a program must write 7.
constexpr Register_Definition TRIDENT_REGISTERS[] = {{TRIDENT_VERSION, 3, READ_ONLY}, {TRIDENT_BANK, 2}};

using enum Adapter;

// The plain VGA must stay first, as chipset_of falls back on entry 0. It and Cirrus leave
// window_offset null, so the pointer must be tested before it is called. Everex builds two bank
// bits, the second from the inverted page bit: control 80h with the page bit clear gives bank 3.
constexpr Chipset CHIPSETS[] = {
    {.type = Standard_VGA},
    {.type = Tseng_3000,
     .modes = TSENG_3000_MODES,
     .registers = TSENG_3000_REGISTERS,
     .window_offset = [](const Register_File& r) { return (r[{TSENG_SEGMENT}] & 7) * BANK_SIZE; }},
    {.type = Tseng_4000,
     .modes = TSENG_4000_MODES,
     .registers = TSENG_4000_REGISTERS,
     .answers = TSENG_4000_ANSWERS,
     .window_offset = [](const Register_File& r) { return (r[{TSENG_SEGMENT}] & 0x0F) * BANK_SIZE; }},
    {.type = ATT_VDC600,
     .modes = ATT_MODES,
     .registers = PARADISE_REGISTERS,
     .rom_model = "16",
     .window_offset = paradise_offset,
     .offset_shifts_text = true},
    {.type = Oak,
     .modes = OAK_MODES,
     .registers = OAK_REGISTERS,
     .window_offset = [](const Register_File& r) { return (r[{OAK_DATA}] & 0x0F) * BANK_SIZE; }},
    {.type = Video_7,
     .modes = VIDEO_7_MODES,
     .registers = VIDEO_7_REGISTERS,
     .answers = VIDEO_7_ANSWERS,
     .window_offset =
         [](const Register_File& r) {
             // Three registers supply the four bits of the bank, lowest first. A page of 1, a set
             // page bit and a bank register of 2 give 1 | 2 | 8 = 11, offset B0000h.
             return ((r[VIDEO_7_PAGE] & 1) | page_bit(r) << 1 | (r[VIDEO_7_BANK] & 3) << 2) * BANK_SIZE;
         }},
    {.type = Cirrus, .registers = CIRRUS_REGISTERS},
    {.type = Paradise,
     .modes = PARADISE_MODES,
     .registers = PARADISE_REGISTERS,
     .window_offset = paradise_offset,
     .offset_shifts_text = true},
    {.type = Ahead_A,
     .modes = AHEAD_MODES,
     .registers = AHEAD_A_REGISTERS,
     .window_offset = [](const Register_File& r) { return (page_bit(r) | (r[{AHEAD_SEGMENT}] & 7) << 1) * BANK_SIZE; }},
    {.type = Ahead_B,
     .modes = AHEAD_MODES,
     .registers = AHEAD_B_REGISTERS,
     .window_offset = [](const Register_File& r) { return (r[{AHEAD_SEGMENT}] & 0x0F) * BANK_SIZE; }},
    {.type = Chips_And_Technologies,
     .modes = CHIPS_MODES,
     .registers = CHIPS_REGISTERS,
     .answers = CHIPS_ANSWERS,
     .window_offset = [](const Register_File& r) { return r[{CHIPS_DATA}] / 4 * BANK_SIZE; }},
    {.type = ATI, .modes = ATI_MODES, .registers = ATI_REGISTERS, .rom_product = "31", .window_offset = ati_offset},
    {.type = Everex,
     .modes = EVEREX_MODES,
     .registers = EVEREX_REGISTERS,
     .answers = EVEREX_ANSWERS,
     .window_offset = [](const Register_File& r) { return (r[EVEREX_CONTROL] >> 7 | !page_bit(r) << 1) * BANK_SIZE; }},
    {.type = Trident,
     .modes = TRIDENT_MODES,
     .registers = TRIDENT_REGISTERS,
     .window_offset = [](const Register_File& r) { return ((r[TRIDENT_BANK] ^ 2) & 0x0F) * BANK_SIZE; }},
    {.type = ATI_Wonder_XL,
     .modes = ATI_WONDER_MODES,
     .registers = ATI_REGISTERS,
     .rom_product = "31",
     .window_offset = ati_offset},
    {.type = SpeedStar_24X,
     .modes = SPEEDSTAR_MODES,
     .registers = PARADISE_REGISTERS,
     .window_offset = paradise_offset,
     .offset_shifts_text = true},
};

} // namespace

// The same type yields the same address at each call, which Machine::expect_adapter relies on when
// it compares chipsets by pointer. Simulated_SVGA and VESA have no entry and get the plain VGA.
const Chipset& chipset_of(Adapter type)
{
    const auto found = std::ranges::find(CHIPSETS, type, &Chipset::type);
    return found == std::end(CHIPSETS) ? CHIPSETS[0] : *found;
}

} // namespace halcyra
