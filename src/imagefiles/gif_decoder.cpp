// LZW: a code stands for a string of indices, and every code read adds to the table the string before it with this
// one's first index appended.
#include "imagefiles/gif_decoder.h"

#include "core/messages.h"

#include <array>
#include <optional>

namespace halcyra {
namespace {

constexpr int SMALLEST_ROOT_SIZE = 2, LARGEST_ROOT_SIZE = 9;
constexpr int LARGEST_CODE_SIZE = 12;
constexpr unsigned TABLE_SIZE = 1 << LARGEST_CODE_SIZE;

/// Codes, packed from the least significant bit on into sub-blocks that each begin with their length.
struct Code_Reader {
    Byte_Reader& file;
    unsigned block_left = 0;
    unsigned bits = 0;
    int bit_count = 0;

    /// None when the sub-blocks have ended.
    std::optional<unsigned> next(int code_size)
    {
        for (; bit_count < code_size; bit_count += 8, --block_left) {
            if (block_left == 0)
                block_left = file.u8();
            if (block_left == 0)
                return std::nullopt;
            bits |= unsigned{file.u8()} << bit_count;
        }
        const unsigned code = bits & ((1U << code_size) - 1);
        bits >>= code_size;
        bit_count -= code_size;
        return code;
    }
};

/// The codes below `clear_code` are the indices themselves; a longer string is an earlier one and a last index.
class String_Table {
public:
    explicit String_Table(int root_bits) : clear_code(1U << root_bits), end_code(clear_code + 1), root_size(root_bits)
    {
        clear();
    }

    void clear()
    {
        code_size = root_size + 1;
        next_slot = end_code + 1;
    }

    /// The first code after a clearing adds nothing to the table.
    std::span<const std::uint16_t> restart(unsigned code)
    {
        old_code = first_index = static_cast<std::uint16_t>(code < next_slot ? code : 0);
        return {&first_index, 1};
    }

    /// The string of a code that is at most `next_slot`, whose string is the previous one with its own first index.
    std::span<const std::uint16_t> expand(unsigned code)
    {
        std::size_t start = string.size();
        unsigned link = code;
        if (code == next_slot) {
            string[--start] = first_index;
            link = old_code;
        }
        for (; link > end_code; link = prefix[link])
            string[--start] = suffix[link];
        string[--start] = first_index = static_cast<std::uint16_t>(link);

        add_string();
        old_code = static_cast<std::uint16_t>(code);
        return std::span(string).subspan(start);
    }

    const unsigned clear_code, end_code;
    int code_size = 0;
    unsigned next_slot = 0;

private:
    void add_string()
    {
        if (next_slot == TABLE_SIZE)
            return;
        prefix[next_slot] = old_code;
        suffix[next_slot] = first_index;
        if (++next_slot == 1U << code_size && code_size < LARGEST_CODE_SIZE)
            ++code_size;
    }

    int root_size;
    std::uint16_t old_code = 0, first_index = 0;
    std::array<std::uint16_t, TABLE_SIZE> prefix{}, suffix{};
    std::array<std::uint16_t, TABLE_SIZE> string{}; ///< filled from its end
};

/// Stores indices in the image, and counts those that do not fit.
struct Pixel_Sink {
    Image& image;
    std::size_t count = 0;

    void put(std::span<const std::uint16_t> indices)
    {
        for (const unsigned index : indices) {
            if (count < image.indices.size()) {
                if (index >= image.colour_map.size())
                    Fatal_Error("Error - GIF image map color out of range.\n");
                image.indices[count] = static_cast<std::uint8_t>(index);
            } else if (count % image.pixel_width == 0) {
                Warning_Message(0, "Extra data at end of GIF image.\n");
            }
            ++count;
        }
    }
};

} // namespace

void GIF_Decoder(Image& image, Byte_Reader& file)
{
    const int root_size = file.u8();
    if (root_size < SMALLEST_ROOT_SIZE || root_size > LARGEST_ROOT_SIZE)
        file.fail();
    file.require(image.pixel_count() / TABLE_SIZE); // no byte stands for more pixels than that
    image.indices.resize(image.pixel_count());

    Code_Reader codes{file};
    String_Table table(root_size);
    Pixel_Sink pixels{image};
    bool just_cleared = false;
    while (const auto code = codes.next(table.code_size)) {
        if (*code == table.end_code)
            return;
        if (*code == table.clear_code)
            table.clear();
        else if (just_cleared)
            pixels.put(table.restart(*code));
        else if (*code <= table.next_slot)
            pixels.put(table.expand(*code));
        else
            file.fail();
        just_cleared = *code == table.clear_code;
    }

    // Without an end code, only a full picture is known to be whole.
    if (pixels.count < image.pixel_count())
        file.fail();
}

} // namespace halcyra
