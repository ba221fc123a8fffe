// From a pixel of the image to bytes in video memory.
#include "platform/dos/display.h"

#include "core/numbers.h"
#include "core/options.h"
#include "core/run_state.h"
#include "platform/dos/card_access.h"
#include "platform/dos/palettes.h"

#include <bit>
#include <cstring>
#include <utility>

namespace halcyra {
namespace {

constexpr int SIXTEENTHS = 16;

int screen_coordinate(int coordinate, const Axis_Mapping& mapping)
{
    return mapping.scale < 1 ? to_integer(mapping.scale * coordinate) : coordinate + mapping.offset;
}

/// Whether the column or row `step` on, which is plotted next, falls on the same one of the screen, as it may in a
/// shrunk image. Before `end` the last has none after it; from `end` on, as where a file's whole rows are shown again,
/// every one has.
bool is_covered(int coordinate, int end, const Axis_Mapping& mapping, int step = 1)
{
    const int next = coordinate + step;
    return mapping.scale < 1 && (next < end || coordinate >= end)
        && screen_coordinate(next, mapping) == screen_coordinate(coordinate, mapping);
}

constexpr int BITS_LANE = 4; ///< of the shares of a step

template <int DIVISOR>
constexpr Diffused_Shares shares_of(int residual, std::uint32_t bits = 0)
{
    const auto share = [&](int weight) -> std::uint16_t {
        return static_cast<std::int8_t>(weight * residual / DIVISOR);
    };
    return Diffused_Shares{share(7), share(1), share(5), share(3), low_word(bits), high_word(bits)};
}

/// The errors that are carried into one pixel of the screen, and out of it to its neighbours.
class Diffusion {
public:
    Diffusion(int x, int y)
        : row(&display.error_rows[y & 1][x]), next_row(&display.error_rows[~y & 1][x]), here(row[HERE])
    {
    }

    /// What is carried into the pixel, until it spreads its own.
    int carried(int channel) const { return static_cast<std::int16_t>(here[channel]); }

    /// On to the next pixel of the row.
    void advance()
    {
        ++row;
        ++next_row;
    }

    /// The shares of red, green and blue are added to each neighbour's errors at once. What the right-hand neighbour
    /// now carries is kept at hand for it, since read back from memory it would wait on the store.
    void spread(const std::array<Diffused_Shares, 3>& shares)
    {
        // Side by side in lanes of 16 bits, then of 32: each neighbour's red, green, blue and a zero.
        const auto red_green =
            std::bit_cast<Lane_Pairs>(__builtin_shufflevector(shares[0], shares[1], 0, 8, 1, 9, 2, 10, 3, 11));
        const auto blue =
            std::bit_cast<Lane_Pairs>(__builtin_shufflevector(shares[2], Diffused_Shares{}, 0, 8, 1, 9, 2, 10, 3, 11));
        const auto sides = std::bit_cast<Diffused_Shares>(__builtin_shufflevector(red_green, blue, 0, 4, 1, 5));
        here = row[RIGHT] += __builtin_shufflevector(sides, sides, 0, 1, 2, 3);
        row[LEFT] += __builtin_shufflevector(sides, sides, 4, 5, 6, 7);
        add(next_row + HERE, __builtin_shufflevector(red_green, blue, 2, 6, 3, 7));
    }

private:
    enum Place { LEFT, HERE, RIGHT };
    using Lane_Pairs [[gnu::vector_size(sizeof(Diffused_Shares))]] = std::uint32_t;

    /// To the errors of two pixels.
    static void add(Diffused_Error* errors, Lane_Pairs shares)
    {
        Diffused_Shares sums;
        std::memcpy(&sums, errors, sizeof sums);
        sums += std::bit_cast<Diffused_Shares>(shares);
        std::memcpy(errors, &sums, sizeof sums);
    }

    Diffused_Error *row, *next_row; ///< at the column to the left
    Diffused_Error here;            ///< what is carried into the pixel at hand
};

/// At the start of a row the errors carried into the next row of the screen start afresh. Those carried into the row
/// itself come from the row just above it. Where that was not the row before, as in one field alone or after a mosaic,
/// they start afresh too: else they would pile up from row to row.
void start_diffusion(int screen_y)
{
    std::ranges::fill(display.error_rows[~screen_y & 1], Diffused_Error{});
    if (const int before = std::exchange(display.diffused_row, screen_y); before != screen_y - 1 && before != screen_y)
        std::ranges::fill(display.error_rows[screen_y & 1], Diffused_Error{});
}

/// The levels of one channel of the 3-3-2 colour cube.
struct Cube_Axis {
    int step, top_level, position;
};

constexpr std::array<Cube_Axis, 3> CUBE_AXES{{{36, 7, 5}, {36, 7, 2}, {84, 3, 0}}};

/// What becomes of a wanted value of one channel: the shares of what the value that it is given misses by, and the bits
/// of that value in the pixel's value.
constexpr Diffused_Shares cube_step(int wanted, const Cube_Axis& axis)
{
    const auto [step, top_level, position] = axis;
    const int level = std::clamp((wanted + step / 2) / step, 0, top_level);
    return shares_of<SIXTEENTHS>(wanted - level * 255 / top_level, low_byte(level << position));
}

/// The same in a field of a direct-colour mode, where the errors are so small that they are kept in sixteenths.
constexpr Diffused_Shares direct_step(int wanted, const Colour_Field& field)
{
    const int loss = 8 - field.size;
    const int kept = std::clamp(wanted, 0, 255) >> loss << loss;
    return shares_of<1>(static_cast<std::int8_t>(wanted - kept), std::uint32_t(kept >> loss) << field.position);
}

/// Of red, green and blue
using Step_Table = std::span<const Channel_Steps, 3>;

constexpr void fill_steps(std::span<Channel_Steps, 3> table, const auto& channels, auto step)
{
    for (int channel = 0; channel < 3; ++channel)
        for (int entry = 0; entry < LOOKED_UP; ++entry)
            table[channel][entry] = step(LOWEST_LOOKED_UP + entry, channels[channel]);
}

constexpr auto CUBE_STEPS = [] {
    std::array<Channel_Steps, 3> table{};
    fill_steps(table, CUBE_AXES, cube_step);
    return table;
}();

/// The steps of a direct-colour mode, worked out again when its fields change.
Step_Table direct_steps(const Colour_Fields& fields)
{
    if (display.direct_steps.empty() || fields != display.stepped_fields) {
        display.direct_steps.resize(3);
        fill_steps(std::span<Channel_Steps, 3>(display.direct_steps), fields, direct_step);
        display.stepped_fields = fields;
    }
    return Step_Table(display.direct_steps);
}

/// The value of a dithered pixel: each wanted channel takes its step, and the errors are spread.
template <auto STEP>
[[gnu::always_inline]] inline std::uint32_t stepped_value(const Channels& wanted, Step_Table table,
                                                          const auto& channels, Diffusion& errors)
{
    std::array<unsigned, 3> entries;
    for (int channel = 0; channel < 3; ++channel)
        entries[channel] = static_cast<unsigned>(wanted[channel] - LOWEST_LOOKED_UP);
    std::array<Diffused_Shares, 3> steps;
    if ((entries[0] | entries[1] | entries[2]) < LOOKED_UP) [[likely]]
        for (int channel = 0; channel < 3; ++channel)
            steps[channel] = table[channel][entries[channel]];
    else
        for (int channel = 0; channel < 3; ++channel)
            steps[channel] = entries[channel] < LOOKED_UP ? table[channel][entries[channel]]
                                                          : STEP(wanted[channel], channels[channel]);
    errors.spread(steps);
    const Diffused_Shares bits = steps[0] | steps[1] | steps[2];
    return bits[BITS_LANE] | std::uint32_t{bits[BITS_LANE + 1]} << 16;
}

[[gnu::always_inline]] inline std::uint32_t dithered_cube_index(const Channels& colour, Diffusion& errors)
{
    Channels wanted;
    for (int channel = 0; channel < 3; ++channel)
        wanted[channel] = colour[channel] + errors.carried(channel);
    return stepped_value<cube_step>(wanted, CUBE_STEPS, CUBE_AXES, errors);
}

// These take the mode's fields and steps, so that a row of pixels can keep them at hand.
[[gnu::always_inline]] inline std::uint32_t direct_pixel(const Channels& colour, const Colour_Fields& fields)
{
    std::uint32_t pixel = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const auto [size, position] = fields[channel];
        pixel |= std::uint32_t{low_byte(colour[channel])} >> (8 - size) << position;
    }
    return pixel;
}

[[gnu::always_inline]] inline std::uint32_t dithered_direct_pixel(const Channels& colour, const Colour_Fields& fields,
                                                                  Step_Table steps, Diffusion& errors)
{
    Channels wanted;
    for (int channel = 0; channel < 3; ++channel)
        wanted[channel] = colour[channel] + errors.carried(channel) / SIXTEENTHS;
    return stepped_value<direct_step>(wanted, steps, fields, errors);
}

[[gnu::noinline]] std::uint32_t direct_pixel_value(int x, int y, const Channels& colour, bool dithering)
{
    const Colour_Fields& fields = display.mode.fields;
    if (!dithering)
        return direct_pixel(colour, fields);
    Diffusion errors(x, y);
    return dithered_direct_pixel(colour, fields, direct_steps(fields), errors);
}

/// The value of a pixel in the display's mode: direct colour, the index of the nearest palette entry, or the cube's
/// index with the error diffused from the pixels before it.
[[gnu::always_inline]] inline std::uint32_t pixel_value(int x, int y, const Channels& colour, bool dithering)
{
    if (display.mode.bits_per_pixel > 8)
        return direct_pixel_value(x, y, colour, dithering);
    if (!dithering || run_state.palette != CUBE_PALETTE)
        return palette_index(colour);
    Diffusion errors(x, y);
    return dithered_cube_index(colour, errors);
}

/// Shows the bank that holds this offset of the screen, unless it is shown, and gives the address of the offset.
Address reach(std::uint32_t offset)
{
    if (const int bank = static_cast<int>(offset / BANK_SIZE); bank != display.current_bank) {
        display.current_bank = bank;
        display.bank_routine(bank);
    }
    return display.frame_window + offset % BANK_SIZE;
}

/// Bytes at consecutive offsets of the screen, a pixel or a piece of a row, go to video memory bank by bank.
void store_bytes(std::uint32_t offset, std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        const auto in_bank = std::min<std::size_t>(bytes.size(), BANK_SIZE - offset % BANK_SIZE);
        pc().write(reach(offset), bytes.first(in_bank));
        offset += in_bank;
        bytes = bytes.subspan(in_bank);
    }
}

[[gnu::noinline]] void store_pixel_elsewhere(int x, int y, std::uint32_t value)
{
    const std::uint32_t row_start = y * display.mode.pitch;
    if (display.adapter_type == Adapter::Simulated_SVGA) {
        write_register(MAP_MASK, 1 << x % 4);
        return pc().poke(display.frame_window + row_start + x / 4, value);
    }
    // A pixel of three bytes may lie across two banks.
    const int size = display.mode.pixel_size();
    std::array<std::byte, sizeof value> bytes;
    std::memcpy(bytes.data(), &value, sizeof value);
    store_bytes(row_start + x * size, std::span(bytes).first(size));
}

/// The common case, one byte in the bank shown, is stored here; the planes of a mode that is not chained, several
/// bytes and a change of bank elsewhere.
[[gnu::always_inline]] inline void store_pixel(int x, int y, std::uint32_t value)
{
    const std::uint32_t offset = y * display.mode.pitch + x;
    if (display.mode.bits_per_pixel <= 8 && display.adapter_type != Adapter::Simulated_SVGA
        && offset / BANK_SIZE == display.current_bank)
        return pc().poke(display.frame_window + offset % BANK_SIZE, value);
    store_pixel_elsewhere(x, y, value);
}

void plot(int x, int y, const Channels& colour, bool dithering)
{
    const int screen_x = screen_coordinate(x, display.x_mapping), screen_y = screen_coordinate(y, display.y_mapping);
    if (!display.display_on || screen_x < 0 || screen_x >= display.mode.width || screen_y < 0
        || screen_y >= display.mode.height)
        return;
    store_pixel(screen_x, screen_y, pixel_value(screen_x, screen_y, colour, dithering));
}

/// Whether the pixels lie in flat memory, and each has a place of its own on the screen.
bool plots_in_place()
{
    return display.display_on && display.x_mapping.scale >= 1 && display.y_mapping.scale >= 1
        && display.adapter_type != Adapter::Simulated_SVGA;
}

/// In pieces of this many pixels, whose bytes are held on the stack.
constexpr int ROW_PIECE = 512;

/// The bytes of the pixels of a piece of a row, in the current mode, that starts at this column of the screen.
std::span<const std::byte> piece_bytes(int column, int y, std::span<const Display_Colour> colours,
                                       std::array<std::byte, ROW_PIECE * sizeof(std::uint32_t)>& bytes)
{
    const int size = display.mode.pixel_size();
    auto byte = bytes.begin();
    Diffusion errors(column, y);
    if (size > 1) {
        // Each pixel is stored as a word, whose bytes beyond its own the next pixel covers.
        const Colour_Fields fields = display.mode.fields;
        const auto store = [&](std::uint32_t value) {
            std::memcpy(&*byte, &value, sizeof value);
            byte += size;
        };
        if (display.dithering) {
            const Step_Table steps = direct_steps(fields);
            for (const auto& [red, green, blue] : colours) {
                store(dithered_direct_pixel({red, green, blue}, fields, steps, errors));
                errors.advance();
            }
        } else {
            for (const auto& [red, green, blue] : colours)
                store(direct_pixel({red, green, blue}, fields));
        }
    } else if (display.dithering && run_state.palette == CUBE_PALETTE) {
        for (const auto& [red, green, blue] : colours) {
            *byte++ = std::byte(dithered_cube_index({red, green, blue}, errors));
            errors.advance();
        }
    } else {
        for (const auto& [red, green, blue] : colours)
            *byte++ = std::byte(palette_index({red, green, blue}));
    }
    return std::span(bytes).first(colours.size() * size);
}

/// From column x on, where the errors carried into the next row start afresh at x or not at all.
void plot_in_place(int x, int y, std::span<const Display_Colour> colours)
{
    const int screen_y = y + display.y_mapping.offset, to_screen = display.x_mapping.offset;
    if (display.dithering && x == run_state.picture.first_column)
        start_diffusion(screen_y);
    if (screen_y < 0 || screen_y >= display.mode.height)
        return;
    const int end = std::min(x + static_cast<int>(colours.size()) + to_screen, display.mode.width);
    const int size = display.mode.pixel_size();
    std::array<std::byte, ROW_PIECE * sizeof(std::uint32_t)> bytes;
    for (int piece = std::max(x + to_screen, 0); piece < end; piece += ROW_PIECE) {
        const auto piece_colours = colours.subspan(piece - to_screen - x, std::min(end - piece, ROW_PIECE));
        store_bytes(screen_y * display.mode.pitch + piece * size, piece_bytes(piece, screen_y, piece_colours, bytes));
    }
}

} // namespace

void Display_Plot(int x, int y, int red, int green, int blue)
{
    // Of the pixels that share a place on the screen only the last is seen. Were they all to spread their errors, these
    // would grow until they drown the picture. Without antialiasing a field is traced every other row. A preview, or a
    // file shown again, plots every row of it, and may then dither two of them into one of a shrunk screen.
    const int row_step = options.field_render && !run_state.antialias ? 2 : 1;
    if (is_covered(y, run_state.picture.last_line, display.y_mapping, row_step))
        return;
    if (display.dithering && x == run_state.picture.first_column)
        start_diffusion(screen_coordinate(y, display.y_mapping));
    if (!is_covered(x, run_state.picture.last_column, display.x_mapping))
        plot(x, y, {red, green, blue}, display.dithering);
}

void Display_Plot_Row(int x, int y, std::span<const Display_Colour> colours)
{
    if (!plots_in_place()) {
        for (const auto& [red, green, blue] : colours)
            Display_Plot(x++, y, red, green, blue);
        return;
    }
    if (const int restart = run_state.picture.first_column - x; restart > 0 && restart < std::ssize(colours)) {
        plot_in_place(x, y, colours.first(restart));
        plot_in_place(run_state.picture.first_column, y, colours.subspan(restart));
    } else {
        plot_in_place(x, y, colours);
    }
}

void Display_Plot_Rect(int x1, int y1, int x2, int y2, int red, int green, int blue)
{
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            plot(x, y, {red, green, blue}, false);
}

void Display_Plot_Box(int x1, int y1, int x2, int y2, int red, int green, int blue)
{
    for (const int y : {y1, y2})
        Display_Plot_Rect(x1, y, x2, y, red, green, blue);
    for (const int x : {x1, x2})
        Display_Plot_Rect(x, y1, x, y2, red, green, blue);
}

} // namespace halcyra
