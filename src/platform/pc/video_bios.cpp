/*
 * Answers a program's video interrupt by changing the card, the BIOS data area and the caller's
 * memory. call_video_bios offers a call first to the chipset's fixed answers, then to the VESA
 * services if they are configured, then to the chipset's own modes and last to the standard
 * services. The controller information only points at the OEM string and mode list, so
 * load_video_rom has to have written them before a program follows those pointers. The window
 * attributes in the configuration tie mode_info to the window call: both derive from them which
 * window takes writes.
 */
#include "platform/pc/video_bios.h"

#include "platform/pc/machine.h"

#include <utility>

namespace halcyra {
namespace {

constexpr int TEXT_PAGES = 8;
constexpr Address TEXT_PAGE_SIZE = 0x1000;
// Offset first, then segment. The string has 0x3F00 bytes before it runs into the mode list, which
// is written after it and would overwrite its tail.
constexpr Far_Pointer OEM_STRING{0x0100, VIDEO_ROM / 16}, MODE_LIST{0x4000, VIDEO_ROM / 16};

Address address_of(Far_Pointer pointer)
{
    return real_address(pointer.segment, pointer.offset);
}

// The standard services

void select_page(Machine& machine, int page)
{
    // The page wraps rather than fails: page 9 is stored as page 1, with offset 0x1000.
    machine.poke(BIOS_DATA + BIOS_VISUAL_PAGE, page % TEXT_PAGES);
    machine.poke(BIOS_DATA + BIOS_PAGE_OFFSET, page % TEXT_PAGES * TEXT_PAGE_SIZE, 2);
}

void set_cursor(Machine& machine, int page, std::uint16_t row_and_column)
{
    // One word for each page, so page 3 is 6 bytes in. The row is in the high byte and the column
    // in the low one, as DX brings them.
    machine.poke(BIOS_DATA + BIOS_CURSORS + 2 * (page % TEXT_PAGES), row_and_column, 2);
}

void set_text_mode(Machine& machine)
{
    const bool monochrome = machine.configuration.monochrome;
    machine.card.set_text_mode();
    machine.poke(BIOS_DATA + BIOS_VIDEO_MODE, monochrome ? MONOCHROME_TEXT_MODE : COLOUR_TEXT_MODE);
    machine.poke(BIOS_DATA + BIOS_COLUMNS, Text_Screen::COLUMNS, 2);
    machine.poke(BIOS_DATA + BIOS_LAST_ROW, Text_Screen::ROWS - 1);
    for (int page = 0; page < TEXT_PAGES; ++page)
        set_cursor(machine, page, 0);
    select_page(machine, 0);
    // Overwrites the cells with those of a fresh Text_Screen, so setting a text mode again also
    // clears the text.
    machine.store(monochrome ? MONOCHROME_TEXT : COLOUR_TEXT, Text_Screen().rows);
}

bool set_chipset_mode(Machine& machine, const Registers& call)
{
    // An entry without a BL value matches whatever BL holds, and the first match wins, so a
    // general entry placed before a specific one with the same AX would hide it.
    for (const auto& [ax, raster, bl] : machine.card.chipset().modes)
        if (ax == low_word(call.eax) && (!bl || bl == low_byte(call.ebx))) {
            machine.card.set_extended_mode(raster);
            return true;
        }
    return false;
}

/// The text cells outlast a graphics mode, since the host shows them on a screen of their own.
bool set_standard_mode(Machine& machine, std::uint16_t mode)
{
    // Either number gives the text mode of the configured display: a monochrome machine asked for
    // colour text still gets monochrome.
    if (mode == COLOUR_TEXT_MODE || mode == MONOCHROME_TEXT_MODE)
        set_text_mode(machine);
    else if (mode == VGA_MODE)
        machine.card.set_vga_mode();
    else
        return false;
    return true;
}

void call_standard_service(Machine& machine, const Registers& call)
{
    // Compared with the whole of AX, whereas the services below go by AH alone.
    if (low_word(call.eax) == SET_DAC_ENTRY)
        machine.card.set_dac_entry(low_byte(call.ebx), high_byte(call.edx), high_byte(call.ecx), low_byte(call.ecx));
    // Clears AL, so that the case labels are AX values with a low byte of zero: 0x0207 is looked
    // up as 0x0200.
    switch (word_of(high_byte(call.eax), 0)) {
    case SET_MODE: set_standard_mode(machine, low_byte(call.eax)); break;
    case SET_CURSOR_SHAPE: machine.poke(BIOS_DATA + BIOS_CURSOR_SHAPE, call.ecx, 2); break;
    case SET_CURSOR_POSITION: set_cursor(machine, high_byte(call.ebx), low_word(call.edx)); break;
    case SELECT_PAGE: select_page(machine, low_byte(call.eax)); break;
    }
}

// The VESA BIOS Extensions

const Raster* find_mode(const Vbe_Configuration& vbe, std::uint16_t number)
{
    // The result points into the configuration's list and is good only while that list is
    // unchanged.
    const auto found = std::ranges::find(vbe.modes, number, &Vbe_Mode::number);
    return found == vbe.modes.end() ? nullptr : &found->raster;
}

VbeInfoBlock controller_info(const Machine& machine, const Vbe_Configuration& vbe)
{
    return {.VbeSignature = VBE_SIGNATURE,
            .VbeVersion = vbe.version,
            .OemStringPtr = OEM_STRING,
            .VideoModePtr = MODE_LIST,
            .TotalMemory = low_word(machine.card.memory_size() / BANK_SIZE)};
}

ModeInfoBlock mode_info(const Machine& machine, const Vbe_Configuration& vbe, const Raster& raster)
{
    ModeInfoBlock info;
    // A mode too big for the card is still described, but without the supported attribute: 1024 x
    // 768 at 2 bytes a pixel takes 1,572,864 bytes, more than a card of 1 MB has.
    const bool fits = raster.pitch() * raster.height <= static_cast<int>(machine.card.memory_size());
    info.ModeAttributes = fits ? MODE_SUPPORTED : 0;
    info.WinAAttributes = vbe.window_a_attributes;
    // B is offered only when A cannot be written; otherwise its attributes are 0, which marks it
    // as absent.
    info.WinBAttributes = vbe.window_a_attributes & WINDOW_WRITABLE ? 0 : WINDOW_READ_WRITE;
    info.WinGranularity = vbe.granularity;
    info.WinSize = BANK_SIZE / 1024;
    info.WinASegment = info.WinBSegment = GRAPHICS_WINDOW / 16;
    info.BytesPerScanLine = low_word(raster.pitch());
    info.XResolution = low_word(raster.width);
    info.YResolution = low_word(raster.height);
    info.NumberOfPlanes = info.NumberOfBanks = 1;
    info.BitsPerPixel = low_byte(raster.bits_per_pixel);
    info.MemoryModel = PACKED_PIXEL;
    if (raster.bits_per_pixel > 8 && vbe.describes_fields) {
        const int used_bits = raster.fields[0].size + raster.fields[1].size + raster.fields[2].size;
        info.MemoryModel = DIRECT_COLOUR;
        info.Fields = raster.fields;
        // The bits left over, then where they start: fields of 5, 5 and 5 bits in a 2-byte pixel
        // leave 1 bit at position 15, and three of 8 bits in 4 bytes leave 8 at position 24.
        info.RsvdField = {low_byte(8 * raster.pixel_size() - used_bits), low_byte(used_bits)};
    }
    return info;
}

/// Whether it succeeded; none for a call that is not one of the extensions.
std::optional<bool> call_vbe_service(Machine& machine, const Vbe_Configuration& vbe, const Registers& call)
{
    const Address block = real_address(call.es, low_word(call.edi));
    switch (low_word(call.eax)) {
    case VBE_GET_CONTROLLER_INFO: machine.store(block, controller_info(machine, vbe)); return true;
    case VBE_GET_MODE_INFO:
        if (const Raster* const raster = find_mode(vbe, low_word(call.ecx))) {
            machine.store(block, mode_info(machine, vbe, *raster));
            return true;
        }
        return false;
    case VBE_SET_MODE:
        if (const Raster* const raster = find_mode(vbe, low_word(call.ebx))) {
            machine.card.set_extended_mode(*raster);
            return true;
        }
        return set_standard_mode(machine, low_word(call.ebx));
    case VBE_MOVE_WINDOW:
        // The card has one window offset, so only the window that takes writes moves it; a call
        // for the other changes nothing yet succeeds. DX counts granules: 3 at 64 KB moves to byte
        // 196,608.
        if (low_word(call.ebx) == (vbe.window_a_attributes & WINDOW_WRITABLE ? 0 : 1))
            machine.card.move_window(low_word(call.edx) * 1024u * vbe.granularity);
        return true;
    default: return std::nullopt;
    }
}

} // namespace

std::vector<Vbe_Mode> standard_vbe_modes()
{
    return {
        {0x100, {640, 400}},
        {0x101, {640, 480}},
        {0x103, {800, 600}},
        {0x105, {1024, 768}},
        {0x107, {1280, 1024}},
        {0x10D, {320, 200, 15, FIELDS_555}},
        {0x10E, {320, 200, 16, FIELDS_565}},
        {0x10F, {320, 200, 24, FIELDS_888}},
        {0x110, {640, 480, 15, FIELDS_555}},
        {0x111, {640, 480, 16, FIELDS_565}},
        {0x112, {640, 480, 24, FIELDS_888}},
        {0x113, {800, 600, 15, FIELDS_555}},
        {0x114, {800, 600, 16, FIELDS_565}},
        {0x115, {800, 600, 32, FIELDS_888}},
        {0x116, {1024, 768, 15, FIELDS_555}},
        {0x117, {1024, 768, 16, FIELDS_565}},
        {0x118, {1024, 768, 32, FIELDS_888}},
        {0x120, {1280, 960}},
        {0x121, {1280, 960, 16, FIELDS_565}},
        {0x122, {1280, 960, 24, FIELDS_888}},
        {0x123, {1600, 1200}},
        {0x124, {1600, 1200, 16, FIELDS_565}},
    };
}

void load_video_rom(Machine& machine)
{
    const auto sign = [&](Rom_Signature place, std::string_view text) {
        // Only the first two characters count, the first at the lower address. Text that is not
        // empty must therefore have at least two; empty text stores a zero word.
        machine.poke(VIDEO_ROM + place, text.empty() ? 0 : word_of(text[1], text[0]), 2);
    };
    sign(ROM_MODEL, machine.card.chipset().rom_model);
    sign(ROM_PRODUCT, machine.card.chipset().rom_product);

    if (const auto& vbe = machine.configuration.vbe) {
        machine.write(address_of(OEM_STRING), std::as_bytes(std::span(vbe->oem_string)));
        // Each number takes two bytes and the end mark follows the last: the 22 default modes put
        // it at offset 0x402C. An empty list is the end mark alone.
        Address entry = address_of(MODE_LIST);
        for (const Vbe_Mode& mode : vbe->modes)
            machine.store(std::exchange(entry, entry + 2), mode.number);
        machine.store(entry, END_OF_MODE_LIST);
    }
}

Registers call_video_bios(Machine& machine, Registers registers)
{
    // A fixed answer replaces all the registers and ends the call, so it takes precedence over any
    // service with the same AX.
    for (const auto& [service, result] : machine.card.chipset().answers)
        if (service == low_word(registers.eax))
            return result;
    // The inner condition asks whether the call was a VESA one, not whether it succeeded. A failed
    // VESA call thus returns here with VBE_FAILURE, and only an unrecognised one goes on to the
    // services below.
    if (const auto& vbe = machine.configuration.vbe)
        if (const auto succeeded = call_vbe_service(machine, *vbe, registers)) {
            registers.eax = *succeeded ? VBE_SUCCESS : VBE_FAILURE;
            return registers;
        }
    if (!set_chipset_mode(machine, registers))
        call_standard_service(machine, registers);
    return registers;
}

} // namespace halcyra
