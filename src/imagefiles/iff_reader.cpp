// IFF interleaved bitmaps: each row is stored as one line of bits for every bit of its pixels' codes.
#include "imagefiles/image_file.h"
#include "imagefiles/image_readers.h"

#include <algorithm>

namespace halcyra {
namespace {

constexpr const char* READ_ERROR = "Error reading IFF image.\n";

constexpr int MOST_PLANES = 32, TRUE_COLOUR_PLANES = 24, MOST_HAM_PLANES = 6;
constexpr std::size_t HAM_COLOURS = 16;
constexpr std::uint32_t HAM_VIEW_MODE = 0x800;
constexpr std::uint8_t MASKING_BY_PLANE = 1;
// The most bytes of a row that one control byte can yield: 127 copies 128 bytes, and −127 repeats
// one 128 times.
constexpr std::size_t LONGEST_RUN = 128;

using Plane_Row = Tracked_Vector<std::uint8_t, "IFF decoder line">;
using Row_Codes = Tracked_Vector<std::uint32_t, "IFF decoder line">;

// The four characters as a big-endian number, to compare with what u32_be reads: "BODY" is
// 0x424F4459. The fifth element of the array is the terminating zero.
constexpr std::uint32_t chunk_id(const char (&name)[5])
{
    return static_cast<std::uint32_t>(name[0] << 24 | name[1] << 16 | name[2] << 8 | name[3]);
}

struct Bitmap_Layout {
    int planes = 0;
    bool has_mask_plane = false;
    bool compressed = false;
    bool hold_and_modify = false;
};

void read_bitmap_header(Image& image, Bitmap_Layout& layout, Byte_Reader chunk)
{
    const int width = chunk.u16_be();
    const int height = chunk.u16_be();
    image.set_size(width, height);
    chunk.skip(4); // the origin
    layout.planes = chunk.u8();
    // Only this kind of masking adds a plane to each row of the body. Any other value leaves the
    // rows as they are.
    layout.has_mask_plane = chunk.u8() == MASKING_BY_PLANE;
    layout.compressed = chunk.u8() != 0;
}

/// Reads the chunks up to the body, whose data then comes next in the file.
Bitmap_Layout read_properties(Image& image, Byte_Reader& file)
{
    Bitmap_Layout layout;
    for (;;) {
        const std::uint32_t id = file.u32_be();
        const std::size_t length = file.u32_be();
        if (id == chunk_id("BODY"))
            return layout;
        // Only the form's type is read here, not its whole length, so that the loop goes on with
        // the chunks inside it.
        if (id == chunk_id("FORM")) {
            if (file.u32_be() != chunk_id("ILBM"))
                file.fail();
            continue;
        }

        // The chunk gets a reader of its own, limited to its length, while `file` moves past it at
        // once. So unknown chunks are skipped, and a handler may leave bytes unread.
        Byte_Reader chunk(file.bytes(length), READ_ERROR);
        // Chunks are padded to an even length: one of 5 bytes takes up 6.
        file.skip(length % 2);
        if (id == chunk_id("BMHD"))
            read_bitmap_header(image, layout, chunk);
        else if (id == chunk_id("CMAP"))
            read_colour_map(image, chunk, length / 3);
        else if (id == chunk_id("CAMG"))
            layout.hold_and_modify = chunk.u32_be() & HAM_VIEW_MODE;
    }
}

/// ByteRun1: a signed control byte n copies n + 1 bytes, or when negative repeats one 1 − n times; −128 does nothing.
void unpack_plane_row(Byte_Reader& file, std::span<std::uint8_t> row)
{
    // Each pass fills the front of `row` and then narrows it to what is left. A control of 2
    // copies the next three bytes; one of −3 writes the next byte four times.
    while (!row.empty()) {
        const int control = static_cast<std::int8_t>(file.u8());
        if (control == -128)
            continue;
        const std::size_t length = std::abs(control) + 1;
        // A run that goes beyond the row is cut off at its end. A literal run is still consumed
        // whole from the file, so that the next control byte is found where it should be.
        const auto place = row.first(std::min(length, row.size()));
        if (control >= 0)
            std::ranges::copy(file.bytes(length).first(place.size()), place.begin());
        else
            std::ranges::fill(place, file.u8());
        row = row.subspan(place.size());
    }
}

void read_plane_row(Byte_Reader& file, const Bitmap_Layout& layout, std::span<std::uint8_t> row)
{
    if (layout.compressed)
        unpack_plane_row(file, row);
    else
        std::ranges::copy(file.bytes(row.size()), row.begin());
}

/// Reads the body, and stores in `pixels` what `decode` makes of each code.
template <class Pixels, class Decode>
void read_body(Pixels& pixels, const Image& image, Byte_Reader& file, const Bitmap_Layout& layout, Decode decode)
{
    // Lines of bits are padded to 16-bit words: 17 pixels take 4 bytes.
    Plane_Row bits((image.pixel_width + 15) / 16 * 2);
    // A compressed run takes at least two bytes and yields at most LONGEST_RUN, so a line of 200
    // bytes needs at least 4. The mask plane is not counted, which keeps this a lower bound.
    const std::size_t shortest_row = layout.compressed ? 2 * ((bits.size() - 1) / LONGEST_RUN + 1) : bits.size();
    // Checked before memory is reserved, so that a short file cannot claim a huge picture.
    file.require(shortest_row * layout.planes * image.pixel_height);
    pixels.reserve(image.pixel_count());

    Row_Codes codes(image.pixel_width);
    for (int y = 0; y < image.pixel_height; ++y) {
        // The planes are merged with OR, so the codes of the row before must be wiped first.
        std::ranges::fill(codes, 0);
        for (int plane = 0; plane < layout.planes; ++plane) {
            read_plane_row(file, layout, bits);
            // Plane 0 holds the lowest bit of each code, and the highest bit of a byte belongs to
            // its leftmost pixel. Pixel 10 is thus found in byte 1, shifted right by 5.
            for (std::size_t x = 0; x < codes.size(); ++x)
                codes[x] |= (bits[x / 8] >> (7 - x % 8) & 1U) << plane;
        }
        // The mask is read over the last plane's bits and not used, but it must be consumed for
        // the next row to begin in the right place.
        if (layout.has_mask_plane)
            read_plane_row(file, layout, bits);
        // Codes are decoded strictly from left to right and from the top down, which
        // hold-and-modify relies on.
        for (const std::uint32_t code : codes)
            pixels.push_back(decode(code));
    }
}

Image_Pixel true_colour_pixel(std::uint32_t code)
{
    // Planes 0 to 7 hold red, 8 to 15 green and 16 to 23 blue.
    return {static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(code >> 8),
            static_cast<std::uint8_t>(code >> 16)};
}

Image_Pixel pixel_of(const Image_Colour& entry)
{
    return {static_cast<std::uint8_t>(entry.red), static_cast<std::uint8_t>(entry.green),
            static_cast<std::uint8_t>(entry.blue)};
}

/// A code names an entry of the map, or changes one channel of the pixel before it.
void read_hold_and_modify_body(Image& image, Byte_Reader& file, const Bitmap_Layout& layout)
{
    // Indexed by the code's bits above the lowest four, less one. The limit of six planes keeps
    // codes below 64, and so the index at 2 or less.
    constexpr std::uint8_t Image_Pixel::*Modified_Channel[] = {&Image_Pixel::blue, &Image_Pixel::red,
                                                               &Image_Pixel::green};
    if (layout.planes > MOST_HAM_PLANES)
        Fatal_Error("Unsupported IFF HAM image: at most %d bit planes are allowed and it has %d.\n", MOST_HAM_PLANES,
                    layout.planes);
    if (image.colour_map.size() < HAM_COLOURS)
        Fatal_Error("Unsupported IFF HAM image: %zu map colors are needed and it has %zu.\n", HAM_COLOURS,
                    image.colour_map.size());

    // The very first code may already modify a pixel, so there has to be one to start from.
    Image_Pixel held = pixel_of(image.colour_map[0]);
    read_body(image.pixels, image, file, layout, [&](std::uint32_t code) {
        if (code < HAM_COLOURS)
            held = pixel_of(image.colour_map[code]);
        else
            held.*Modified_Channel[code / HAM_COLOURS - 1] = static_cast<std::uint8_t>(code % HAM_COLOURS * 0x11);
        return held;
    });
}

void read_colour_mapped_body(Image& image, Byte_Reader& file, const Bitmap_Layout& layout)
{
    // An index must name an entry of the map and fit in a byte. With an empty map the limit is 0,
    // and every code is refused.
    const std::size_t index_limit = std::min<std::size_t>(image.colour_map.size(), 256);
    read_body(image.indices, image, file, layout, [&](std::uint32_t code) {
        if (code >= index_limit)
            Fatal_Error("Error - IFF color out of range in image.\n");
        return static_cast<std::uint8_t>(code);
    });
}

} // namespace

void Read_IFF_Image(Image& image, const std::string& name)
{
    const File_Bytes content = load_image_file(name, {".iff", ".IFF"}, "Error opening IFF image.\n");
    Byte_Reader file(content, READ_ERROR);

    const Bitmap_Layout layout = read_properties(image, file);
    // A file without a bitmap header ends up here too, since its size and planes are still 0. More
    // than 32 planes would not fit in a row's codes.
    if (image.pixel_count() == 0 || layout.planes == 0 || layout.planes > MOST_PLANES)
        file.fail();

    // Tested first, so that 24 planes mean true colour even when the view mode asks for
    // hold-and-modify.
    if (layout.planes == TRUE_COLOUR_PLANES)
        read_body(image.pixels, image, file, layout, true_colour_pixel);
    else if (layout.hold_and_modify)
        read_hold_and_modify_body(image, file, layout);
    else
        return read_colour_mapped_body(image, file, layout);
    // These pixels are true colours, and a map left in place would make colour_mapped() send
    // readers to the empty `indices`. Hold-and-modify needs the map until its body has been read.
    image.colour_map.clear();
}

} // namespace halcyra
