#include "platform/pc/video_card.h"

#include <cstring>
#include <utility>

namespace halcyra {
namespace {

constexpr std::array INDEX_PORTS{ATI_EXTENSIONS, SEQUENCER, GRAPHICS_CONTROLLER, CRT_CONTROLLER};

struct Register_Group {
    Port index_port;
    std::uint8_t count;
};

constexpr Register_Group VGA_GROUPS[] = {{SEQUENCER, 5}, {GRAPHICS_CONTROLLER, 9}, {CRT_CONTROLLER, 25}};

constexpr Card_Register DISPLAY_END{CRT_CONTROLLER, 0x01}, OVERFLOW_BITS{CRT_CONTROLLER, 0x07};
constexpr Card_Register MAXIMUM_SCAN_LINE{CRT_CONTROLLER, 0x09}, VERTICAL_DISPLAY_END{CRT_CONTROLLER, 0x12};
constexpr int CHAIN_FOUR = 0x08; ///< in MEMORY_MODE

/// The registers that matter here, as they stand for 320 x 200 pixels.
constexpr Register_Definition VGA_SETTINGS[] = {
    {MISC_OUTPUT, 0x63},   {MAP_MASK, 0x0F},          {MEMORY_MODE, 0x0E}, {DISPLAY_END, 0x4F},
    {OVERFLOW_BITS, 0x1F}, {MAXIMUM_SCAN_LINE, 0x41}, {RETRACE_END, 0x8E}, {VERTICAL_DISPLAY_END, 0x8F},
};

/// Stretches a value of `bits` bits over 0..255.
std::uint32_t widened(std::uint32_t value, int bits)
{
    const std::uint32_t top_aligned = value << (8 - bits) & 0xFF;
    return top_aligned | top_aligned >> bits;
}

Screen_Pixel direct_colour(std::uint32_t value, const Colour_Fields& fields)
{
    const auto channel = [&](const Colour_Field& field) { return widened(value >> field.position, field.size); };
    return channel(fields[0]) << 16 | channel(fields[1]) << 8 | channel(fields[2]);
}

/// Pixels of `SIZE` bytes each, the lowest first, as they lie one after the other. A word read at a pixel holds it in
/// its low bytes; where that word would reach past the row, the pixel is put together byte by byte.
template <int SIZE>
void composed(std::span<const std::uint8_t> bytes, std::span<Screen_Pixel> pixels)
{
    constexpr Screen_Pixel OWN_BYTES = SIZE == 4 ? 0xFFFFFFFF : (1U << 8 * SIZE) - 1;
    std::size_t i = 0;
    for (; i * SIZE + sizeof(Screen_Pixel) <= bytes.size(); ++i) {
        Screen_Pixel word;
        std::memcpy(&word, &bytes[i * SIZE], sizeof word);
        pixels[i] = word & OWN_BYTES;
    }
    for (; i < pixels.size(); ++i) {
        Screen_Pixel pixel = 0;
        for (int byte = 0; byte < SIZE; ++byte)
            pixel |= Screen_Pixel{bytes[i * SIZE + byte]} << 8 * byte;
        pixels[i] = pixel;
    }
}

} // namespace

Video_Card::Video_Card(const Chipset& fitted, std::uint32_t memory_size)
    : extensions(&fitted), address_mask(memory_size - 1), memory(memory_size)
{
    set_text_mode();
}

void Video_Card::set_text_mode()
{
    reset(Mode::Text);
}

void Video_Card::set_vga_mode()
{
    reset(Mode::VGA);
}

void Video_Card::set_extended_mode(const Raster& layout)
{
    extended_raster = layout;
    reset(Mode::Extended);
}

void Video_Card::reset(Mode new_mode)
{
    mode = new_mode;
    for (const Port port : INDEX_PORTS)
        registers.define(Register_Definition{{port}});
    for (const auto& [port, count] : VGA_GROUPS)
        for (std::uint8_t index = 0; index < count; ++index)
            registers.define(Register_Definition{{port, index}});
    registers.define(VGA_SETTINGS);
    registers.define(extensions->registers);
    window_offset = 0;
    decode_registers();
    if (shows_graphics()) {
        const std::uint32_t in_use = std::max<std::uint32_t>(raster().pitch() * raster().height, PLANES * BANK_SIZE);
        std::ranges::fill(memory.bytes().first(std::min(in_use, memory_size())), 0);
        dac = {};
        changed = {0, address_mask};
    }
}

void Video_Card::decode_registers()
{
    chained = registers[MEMORY_MODE] & CHAIN_FOUR;
    plane_mask = registers[MAP_MASK];
    if (extensions->window_offset)
        window_offset = extensions->window_offset(registers);
}

Card_Register Video_Card::register_at(Port port) const
{
    for (const Port index_port : INDEX_PORTS)
        if (port == index_port + 1)
            return {index_port, registers[{index_port}]};
    return {port};
}

std::uint8_t Video_Card::in8(Port port) const
{
    return registers[port == MISC_OUTPUT_READ ? MISC_OUTPUT : register_at(port)];
}

void Video_Card::out8(Port port, std::uint8_t value)
{
    const Card_Register target = register_at(port);
    if (target.port == CRT_CONTROLLER && target.index && target.index <= OVERFLOW_BITS.index
        && (registers[RETRACE_END] & TIMING_PROTECTED))
        return;
    // The lock reads 1 once the key has been written to it, and 0 after anything else.
    if (target == CIRRUS_LOCK)
        value = value == registers[CIRRUS_KEY];
    registers.write(target, value);
    if (std::ranges::find(INDEX_PORTS, port) == INDEX_PORTS.end())
        decode_registers();
}

void Video_Card::set_dac_entry(std::uint8_t index, int red, int green, int blue)
{
    dac[index] = widened(red, 6) << 16 | widened(green, 6) << 8 | widened(blue, 6);
    changed = {0, address_mask};
}

std::uint8_t Video_Card::read(std::uint32_t offset) const
{
    return memory[(chained ? window_offset + offset : offset * PLANES) & address_mask];
}

void Video_Card::write(std::uint32_t offset, std::span<const std::byte> bytes)
{
    const std::uint32_t first = (window_offset + offset) & address_mask;
    if (!chained || bytes.empty() || bytes.size() - 1 > address_mask - first) {
        for (const std::byte byte : bytes)
            write(offset++, std::to_integer<std::uint8_t>(byte), 1);
        return;
    }
    std::ranges::copy(bytes, std::as_writable_bytes(memory.bytes().subspan(first)).begin());
    mark_changed(first, static_cast<std::uint32_t>(bytes.size()));
}

void Video_Card::write_planes(std::uint32_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i, value >>= 8)
        for (int plane = 0; plane < PLANES; ++plane)
            if (plane_mask >> plane & 1)
                store((offset + i) * PLANES + plane, value, 1);
}

/// The standard mode is whatever the CRT controller has been told to scan.
Raster Video_Card::raster() const
{
    if (mode != Mode::VGA)
        return mode == Mode::Extended ? extended_raster : Raster{};
    const int overflow = registers[OVERFLOW_BITS];
    const int last_line = registers[VERTICAL_DISPLAY_END] | (overflow >> 1 & 1) << 8 | (overflow >> 6 & 1) << 9;
    const int lines_per_row = (registers[MAXIMUM_SCAN_LINE] & 0x1F) + 1;
    return {(registers[DISPLAY_END] + 1) * PLANES, (last_line + 1) / lines_per_row};
}

Screen_Picture Video_Card::picture_rows(int first_row, int end_row, std::vector<Screen_Pixel> room) const
{
    const Raster layout = raster();
    Screen_Picture band{layout.width, layout.height, first_row, std::move(room)};
    band.pixels.resize(std::max(end_row - first_row, 0) * layout.width);
    const std::uint32_t size = layout.pixel_size(), pitch = layout.pitch();
    for (int row = 0; row < band.row_count(); ++row) {
        const std::uint32_t address = (first_row + row) * pitch & address_mask;
        const auto pixels = std::span(band.pixels).subspan(row * layout.width, layout.width);
        // A mode set leaves the screen one colour, so many a row is converted at one pixel.
        if (is_one_colour(address, pitch))
            std::ranges::fill(pixels, stored_pixel(address, size));
        else if (pitch <= memory_size() - address)
            stored_pixels(memory.bytes().subspan(address, pitch), pixels);
        else // round the end of memory
            for (std::uint32_t i = 0; i < pixels.size(); ++i)
                pixels[i] = stored_pixel(address + i * size, size);
    }
    // Once the rows are read, every pixel of the band is converted in one loop. Bytes in the order of a screen pixel
    // need only lose the byte that follows them, which a pixel of three has not.
    if (layout.fields == FIELDS_888 && size == 4)
        for (Screen_Pixel& pixel : band.pixels)
            pixel &= 0xFFFFFF;
    else if (layout.fields != FIELDS_888 && size > 1)
        for (Screen_Pixel& pixel : band.pixels)
            pixel = direct_colour(pixel, layout.fields);
    return band;
}

/// A pixel as it is stored, wherever it lies: the DAC's colour for an index, or bytes lowest first.
Screen_Pixel Video_Card::stored_pixel(std::uint32_t address, std::uint32_t size) const
{
    if (size == 1)
        return dac[memory[address & address_mask]];
    Screen_Pixel pixel = 0;
    for (std::uint32_t i = 0; i < size; ++i)
        pixel |= Screen_Pixel{memory[(address + i) & address_mask]} << 8 * i;
    return pixel;
}

/// The same for a row that lies whole in memory.
void Video_Card::stored_pixels(std::span<const std::uint8_t> bytes, std::span<Screen_Pixel> pixels) const
{
    switch (bytes.size() / pixels.size()) {
    case 1: std::ranges::transform(bytes, pixels.begin(), [&](std::uint8_t index) { return dac[index]; }); break;
    case 2: composed<2>(bytes, pixels); break;
    case 3: composed<3>(bytes, pixels); break;
    default: composed<4>(bytes, pixels);
    }
}

/// Whether the bytes from this address on are all alike; never where they wrap round the end of memory.
bool Video_Card::is_one_colour(std::uint32_t address, std::uint32_t size) const
{
    if (size == 0 || address > memory_size() - size)
        return false;
    const auto bytes = memory.bytes().subspan(address, size);
    return std::equal(bytes.begin() + 1, bytes.end(), bytes.begin());
}

const Screen_Picture& Video_Card::take_changed_rows()
{
    const Raster layout = raster();
    const auto row_of = [&](std::uint32_t address) { return static_cast<int>(address) / layout.pitch(); };
    const auto [first, last] = std::exchange(changed, {});
    const int first_row = first > last ? 0 : std::min(row_of(first), layout.height);
    const int end_row = first > last ? 0 : std::min(row_of(last) + 1, layout.height);
    return changed_rows = picture_rows(first_row, end_row, std::move(changed_rows.pixels));
}

} // namespace halcyra
