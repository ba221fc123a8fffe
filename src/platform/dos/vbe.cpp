/*
 * Drives the display through real-mode calls of the video BIOS. Queries pass through one block of
 * conventional memory, which is allocated at first need and kept in the display's state until
 * free_transfer_buffer. VBE_Detect has to come first, because VBE_Choose_Mode walks the mode list
 * it stores and VBE_Set_Mode depends on the version. VBE_Set_Mode then leaves behind the layout,
 * the mapped window, the granularity shift and the bank routine with which pixels are reached.
 */
#include "platform/dos/vbe.h"

#include "core/options.h"
#include "core/run_state.h"
#include "core/text.h"
#include "platform/dos/display_state.h"
#include "platform/host/programs.h"

#include <bit>

namespace halcyra {
namespace {

// Bounds the size of a block that query can pass through the buffer.
constexpr std::uint32_t TRANSFER_BUFFER_SIZE = 1024;
// Stops the walk through a mode list that lacks its end mark.
constexpr std::size_t MAX_MODES = 127;
constexpr std::uint16_t FIRST_VBE_MODE = 0x100;
constexpr int VERSION_1_0 = 0x100, VERSION_1_2 = 0x102, VERSION_2_0 = 0x200;

/// Controllers whose maker's name begins so claim a later version than they implement.
constexpr std::string_view OVERSTATING_MAKER = "VORTEX";

enum Vbe_Window : std::uint32_t { WINDOW_A, WINDOW_B };

// Ends the process when no conventional memory is left, so callers need no check of their own. The
// reference holds only until free_transfer_buffer.
const Real_Block& get_transfer_buffer()
{
    if (!display.transfer_buffer)
        display.transfer_buffer = pm_alloc_real_block(TRANSFER_BUFFER_SIZE);
    if (!display.transfer_buffer)
        end_process(1);
    return *display.transfer_buffer;
}

bool call_vbe(const Registers& call)
{
    return low_word(pm_real_int86(VIDEO_BIOS, call).eax) == VBE_SUCCESS;
}

/// Calls a service that fills in the block at ES:DI.
template <class Block>
std::optional<Block> query(Registers call, Block block)
{
    const Real_Block& buffer = get_transfer_buffer();
    const std::span<Block> contents(&block, 1);
    call.es = buffer.segment;
    // The block goes in as well as out, since what the caller put there is part of the request, as
    // the signature is in vbe_get_controller_info.
    pm_copy_to_far({buffer.selector}, std::as_bytes(contents));
    const bool answered = call_vbe(call);
    pm_copy_from_far(std::as_writable_bytes(contents), {buffer.selector});
    // After a failed call the bytes copied back mean nothing and are dropped.
    return answered ? std::optional(block) : std::nullopt;
}

bool begins_with(Far_Pointer text, std::string_view prefix)
{
    std::string start(prefix.size(), '\0');
    pm_copy_from_far(std::as_writable_bytes(std::span(start)), pm_get_real_pointer(text.segment, text.offset));
    return equal_ignoring_case(start, prefix);
}

std::vector<std::uint16_t> read_mode_list(Far_Pointer list)
{
    std::vector<std::uint16_t> modes;
    // The list lies in real-mode memory, so each entry is fetched through a far address, two bytes
    // apart.
    for (Far_Address entry = pm_get_real_pointer(list.segment, list.offset);
         modes.size() < MAX_MODES && pm_peek_word(entry) != END_OF_MODE_LIST; entry = entry + 2)
        modes.push_back(pm_peek_word(entry));
    return modes;
}

std::optional<VbeInfoBlock> vbe_get_controller_info()
{
    // The signature "VBE2" asks for the fields of version 2.0. The controller overwrites it with
    // its own, which is how an answer is recognised.
    auto info = query({.eax = VBE_GET_CONTROLLER_INFO}, VbeInfoBlock{.VbeSignature = {'V', 'B', 'E', '2'}});
    if (!info || info->VbeSignature != VBE_SIGNATURE)
        return std::nullopt;
    // The lower version makes vbe_set_mode use the plain BIOS call for mode numbers below 0x100.
    if (info->VbeVersion > VERSION_2_0 && begins_with(info->OemStringPtr, OVERSTATING_MAKER))
        info->VbeVersion = VERSION_1_2;
    return info;
}

/// Early controllers call a direct-colour mode packed and leave its fields to convention.
void complete_colour_fields(ModeInfoBlock& info)
{
    info.MemoryModel = DIRECT_COLOUR;
    info.Fields = info.BitsPerPixel == 15 ? FIELDS_555 : info.BitsPerPixel == 16 ? FIELDS_565 : FIELDS_888;
    info.RsvdField = info.BitsPerPixel == 15 ? Colour_Field{1, 15} : Colour_Field{};
}

std::optional<ModeInfoBlock> vbe_get_mode_info(std::uint16_t mode)
{
    auto info = query({.eax = VBE_GET_MODE_INFO, .ecx = mode}, ModeInfoBlock{});
    if (!info || !(info->ModeAttributes & MODE_SUPPORTED))
        return std::nullopt;
    // This must come before the test of the reserved field below, which it fills in for packed
    // modes.
    if (info->MemoryModel == PACKED_PIXEL && info->BitsPerPixel > 8)
        complete_colour_fields(*info);
    // Some controllers count the unused bit and report 16 for a 5:5:5 mode. Such a mode becomes
    // 15, so that 16 is left for those without a one-bit reserved field.
    if (info->BitsPerPixel == 16 && info->RsvdField.size == 1)
        info->BitsPerPixel = 15;
    return info;
}

bool has_wanted_depth(const ModeInfoBlock& info)
{
    switch (run_state.palette) {
    case TRUE_COLOUR: return info.BitsPerPixel == 32 || info.BitsPerPixel == 24;
    case HIGH_COLOUR: return info.BitsPerPixel == 16 || info.BitsPerPixel == 15;
    default: return info.BitsPerPixel == 8;
    }
}

// Keeps out modes with oddly shaped pixels: 640 x 480 passes, as 3 * 640 = 4 * 480, while 1280 x
// 1024 fails with 3840 against 4096.
bool has_usual_shape(const ModeInfoBlock& info)
{
    return info.XResolution == 320 || info.YResolution == 200 || 3 * info.XResolution == 4 * info.YResolution;
}

struct Size {
    int width = 0, height = 0;

    bool holds(Size other) const { return width >= other.width && height >= other.height; }
};

bool vbe_set_mode(std::uint16_t mode)
{
    // Below version 2.0, a number under 0x100 goes to the BIOS's own mode call, with AH zero. That
    // call reports no result, so it counts as a success.
    if (display.vbe_version >= VERSION_2_0 || mode >= FIRST_VBE_MODE)
        return call_vbe({.eax = VBE_SET_MODE, .ebx = mode});
    pm_real_int86(VIDEO_BIOS, {.eax = mode});
    return true;
}

// Turns a bank number into the window position the controller expects, in units of its
// granularity: with a shift of 4, bank 3 becomes position 48.
void move_window(Vbe_Window window, int bank)
{
    call_vbe({.eax = VBE_MOVE_WINDOW, .ebx = window, .edx = low_word(bank << display.granularity_shift)});
}

void VBE_Bank_Window_A(int bank)
{
    move_window(WINDOW_A, bank);
}

// For controllers whose window A cannot both read and write: both windows show the same bank, so
// either kind of access finds it.
void VBE_Bank_Both_Windows(int bank)
{
    move_window(WINDOW_A, bank);
    move_window(WINDOW_B, bank);
}

void no_bank_switch(int) {}

} // namespace

bool VBE_Detect()
{
    const auto info = vbe_get_controller_info();
    display.vbe_version = info ? info->VbeVersion : 0;
    if (display.vbe_version != 0)
        display.mode_list = read_mode_list(info->VideoModePtr);
    return display.vbe_version >= VERSION_1_0;
}

std::uint16_t VBE_Choose_Mode(int width, int height)
{
    const Size image{width, height};
    std::uint16_t best_mode = VGA_MODE;
    Size best;
    for (const std::uint16_t mode : display.mode_list) {
        const auto info = vbe_get_mode_info(mode);
        if (!info || !has_wanted_depth(*info) || !has_usual_shape(*info))
            continue;
        const Size size{info->XResolution, info->YResolution};
        // Until a mode holds the image, a larger one replaces the best; after that, only one no
        // larger that still holds it. For 640 x 400 and modes of 320 x 200, 800 x 600, 640 x 480
        // and 1024 x 768, the first three are taken in turn and the last is passed over. Of equal
        // sizes the later wins.
        if (best.holds(image) ? best.holds(size) && size.holds(image) : size.holds(best)) {
            best_mode = mode;
            best = size;
        }
    }
    return best_mode;
}

bool VBE_Set_Mode(std::uint16_t mode)
{
    constexpr unsigned BANK_KILOBYTES = BANK_SIZE / 1024;
    // These values describe the plain VGA mode, for which the controller is not asked: one fixed
    // window, given as a segment and hence divided by 16.
    ModeInfoBlock info{.WinGranularity = BANK_KILOBYTES, .WinASegment = GRAPHICS_WINDOW / 16};
    if (mode != VGA_MODE)
        info = mode >= FIRST_VBE_MODE ? vbe_get_mode_info(mode).value_or(ModeInfoBlock{}) : ModeInfoBlock{};
    // The granularity must be a power of two, since banks are positioned by a shift, and no
    // coarser than a bank, or the quotient below would be zero. Both tests precede the call, so a
    // mode they reject leaves the screen as it was.
    if (!std::has_single_bit(info.WinGranularity) || info.WinGranularity > BANK_KILOBYTES || !vbe_set_mode(mode))
        return false;

    // With banks of 64 KB and a granularity of 4 KB, 64 / 4 = 16 gives a shift of 4.
    display.granularity_shift = std::countr_zero(BANK_KILOBYTES / info.WinGranularity);
    display.frame_window = pm_map_physical_near(real_address(info.WinASegment, 0), BANK_SIZE).value();
    if (mode == VGA_MODE) {
        display.mode = VGA_SCREEN;
        display.bank_routine = no_bank_switch;
    } else {
        display.mode = {info.XResolution, info.YResolution, info.BytesPerScanLine, info.BitsPerPixel, info.Fields};
        const bool window_a_serves = (info.WinAAttributes & WINDOW_READ_WRITE) == WINDOW_READ_WRITE;
        display.bank_routine = window_a_serves ? VBE_Bank_Window_A : VBE_Bank_Both_Windows;
    }
    return true;
}

void free_transfer_buffer()
{
    if (display.transfer_buffer)
        pm_free_real_block(*display.transfer_buffer);
    // Once the buffer is forgotten, a second call does nothing and a later query allocates a new
    // one.
    display.transfer_buffer.reset();
}

} // namespace halcyra
