// The video card: its registers, its memory behind the graphics window, and the picture that these make.
#pragma once

#include "platform/host/screens.h"
#include "platform/host/zeroed_memory.h"
#include "platform/pc/chipsets.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace halcyra {

static_assert(std::endian::native == std::endian::little, "the bytes of a pixel go to and from video memory as a word");

class Video_Card {
public:
    /// The size of the memory is a power of two; addresses beyond it wrap round.
    Video_Card(const Chipset& fitted, std::uint32_t memory_size);

    const Chipset& chipset() const { return *extensions; }
    std::uint32_t memory_size() const { return address_mask + 1; }

    // Each of these resets the registers and shows bank 0; a graphics mode starts black.
    void set_text_mode();
    void set_vga_mode();
    void set_extended_mode(const Raster& layout);
    bool shows_graphics() const { return mode != Mode::Text; }

    std::uint8_t in8(Port port) const;
    void out8(Port port, std::uint8_t value);

    /// The components run from 0 to 63.
    void set_dac_entry(std::uint8_t index, int red, int green, int blue);

    /// Moves the graphics window as the VESA BIOS does, behind the registers' back.
    void move_window(std::uint32_t offset) { window_offset = offset; }

    /// Whether text memory is hidden behind another part of video memory, as the graphics window shows it.
    bool text_is_shifted() const
    {
        return extensions->offset_shifts_text && !shows_graphics() && (window_offset & address_mask) != 0;
    }

    // Through the graphics window.
    std::uint8_t read(std::uint32_t offset) const;
    void write(std::uint32_t offset, std::uint32_t value, int size)
    {
        if (chained)
            store(window_offset + offset, value, size);
        else
            write_planes(offset, value, size);
    }

    /// Bytes at offset, offset + 1, ..., each as if written on its own.
    void write(std::uint32_t offset, std::span<const std::byte> bytes);

    Screen_Picture picture() const { return picture_rows(0, raster().height, {}); }

    /// The rows that have changed since the last call; good until the next.
    const Screen_Picture& take_changed_rows();

private:
    enum class Mode { Text, VGA, Extended };
    static constexpr int PLANES = 4;

    void reset(Mode new_mode);
    void decode_registers();
    Card_Register register_at(Port port) const;
    /// Out of the way of every pixel in flat memory.
    [[gnu::noinline]] void write_planes(std::uint32_t offset, std::uint32_t value, int size);
    Raster raster() const;
    Screen_Picture picture_rows(int first_row, int end_row, std::vector<Screen_Pixel> room) const;
    Screen_Pixel stored_pixel(std::uint32_t address, std::uint32_t size) const;
    void stored_pixels(std::span<const std::uint8_t> bytes, std::span<Screen_Pixel> pixels) const;
    bool is_one_colour(std::uint32_t address, std::uint32_t size) const;

    void store(std::uint32_t address, std::uint32_t value, int size)
    {
        // The mask and the memory are read once, before any byte is written.
        const std::uint32_t mask = address_mask, first = address & mask;
        const auto bytes = memory.bytes();
        mark_changed(first, size);
        if (size == 1) {
            bytes[first] = low_byte(value);
        } else if (first <= mask - 3) {
            // The bytes of a wider pixel go in as one word, whose bytes beyond them keep what they held.
            const std::uint32_t kept = size == 4 ? 0 : UINT32_MAX << 8 * size;
            std::uint32_t word;
            std::memcpy(&word, &bytes[first], sizeof word);
            word = (word & kept) | (value & ~kept);
            std::memcpy(&bytes[first], &word, sizeof word);
        } else {
            for (int i = 0; i < size; ++i, value >>= 8)
                bytes[(first + i) & mask] = low_byte(value);
        }
    }

    void mark_changed(std::uint32_t first, std::uint32_t size)
    {
        changed = {std::min(changed.first, first), std::max(changed.last, first + size - 1)};
    }

    struct Address_Range {
        std::uint32_t first = UINT32_MAX, last = 0;
    };

    const Chipset* extensions;
    std::uint32_t address_mask;
    Zeroed_Memory memory;
    Register_File registers;
    std::array<Screen_Pixel, 256> dac{};
    Mode mode = Mode::Text;
    Raster extended_raster;
    Address_Range changed;
    Screen_Picture changed_rows; ///< kept for its memory: fresh pages cost more than the pixels in them

    // What the registers amount to
    std::uint32_t window_offset = 0;
    bool chained = true; ///< bytes go to the four planes in turn, so that memory looks flat
    int plane_mask = 0;
};

} // namespace halcyra
