/*
 * Loads a Targa image with a colour map, true colours or greys, plain or run-length encoded.
 * Header, ID, colour map and pixels are read in file order from one Byte_Reader, whose error text
 * is changed along the way to suit the part being read. read_pixels serves indices and colours
 * alike, through the decoder it is handed, and turns the image over when the file starts with the
 * bottom row.
 */
#include "imagefiles/image_file.h"
#include "imagefiles/image_readers.h"
#include "imagefiles/targa_format.h"

#include <algorithm>

namespace halcyra {
namespace {

/// The bytes that a pixel or a map entry of so many bits takes.
std::size_t colour_size(int bits)
{
    // 15 bits need a case of their own, since 15 / 8 is 1 though they fill two bytes.
    const std::size_t size = bits == 15 ? 2 : bits / 8;
    if (size < 1 || size > 4)
        Fatal_Error("Bad pixelsize in TGA color.\n");
    return size;
}

std::uint8_t five_bit_channel(unsigned word, int lowest_bit)
{
    // The shift binds tighter than the mask. The strongest value, 31, gives 248 and not 255.
    return static_cast<std::uint8_t>((word >> lowest_bit & 31) * 8);
}

Image_Pixel decode_colour(std::span<const std::uint8_t> bytes)
{
    switch (bytes.size()) {
    case 1: return {bytes[0], bytes[0], bytes[0]};
    case 2: {
        const unsigned word = bytes[0] | bytes[1] << 8;
        return {five_bit_channel(word, 10), five_bit_channel(word, 5), five_bit_channel(word, 0)};
    }
    case 3: return {bytes[2], bytes[1], bytes[0]};
    default: return {bytes[2], bytes[1], bytes[0], static_cast<std::uint8_t>(255 - bytes[3])};
    }
}

void read_targa_colour_map(Image& image, Byte_Reader& file, const Targa_Header& header)
{
    constexpr std::uint8_t OPAQUE_BIT = 0x80; // in the high byte of a 16-bit entry

    // An index must take one byte. 15 bits would pass the division, but colour_size gives them two
    // bytes, so they are refused separately.
    if (header.pixel_bits / 8 != 1 || header.pixel_bits == 15)
        Fatal_Error("Unsupported color map bit depth (%d bpp) in TGA image.\n", header.pixel_bits);
    const std::size_t entry_size = colour_size(header.map_entry_bits);
    // False for 15 bits, where the division gives 1; the high bit of such an entry is ignored.
    const bool has_opaque_bit = header.map_entry_bits / 8 == 2;

    file.on_error("Error reading color map from TGA image.\n");
    for (int i = 0; i < header.map_length; ++i) {
        const auto bytes = file.bytes(entry_size);
        Image_Pixel entry = decode_colour(bytes);
        if (has_opaque_bit && !(bytes[1] & OPAQUE_BIT))
            entry.transmit = 255;
        image.colour_map.push_back({entry.red, entry.green, entry.blue, 0, entry.transmit});
    }
}

/// Reads all pixels, each through `decode`, and leaves them with the top row first.
template <class Pixels, class Decode>
void read_pixels(Pixels& pixels, Byte_Reader& file, const Targa_Header& header, Decode decode)
{
    const std::size_t pixel_size = colour_size(header.pixel_bits);
    const std::size_t count = static_cast<std::size_t>(header.width) * header.height;
    const bool packed = header.type & TARGA_RUN_LENGTH;
    // The least that the pixels can take: when packed, 128 of them fit in one run. 640 by 480 in
    // 24 bits is 2400 packets of 4 bytes, 9600 in all. This is asked before resize takes memory
    // for the image.
    file.require(packed ? count / Targa_Packet::LONGEST * (1 + pixel_size) : count * pixel_size);
    pixels.resize(count);

    // Packets run on across the ends of rows.
    for (std::size_t done = 0; done < count;) {
        const Targa_Packet packet = packed ? Targa_Packet::from_byte(file.u8()) : Targa_Packet{count, false};
        const auto bytes = file.bytes(packet.stored_pixels() * pixel_size);
        // The test of done drops whatever the last packet holds beyond the image.
        for (std::size_t i = 0; i < packet.length && done < count; ++i)
            pixels[done++] = decode(bytes.subspan(packet.is_run ? 0 : i * pixel_size, pixel_size));
    }

    if (header.descriptor & TARGA_TOP_DOWN)
        return;
    const auto row = [&](int y) { return pixels.begin() + static_cast<std::ptrdiff_t>(y) * header.width; };
    // Rows swap in pairs, of five 0 with 4 and 1 with 3, and the middle one stays.
    for (int y = 0; y < header.height / 2; ++y)
        std::swap_ranges(row(y), row(y + 1), row(header.height - 1 - y));
}

} // namespace

void Read_Targa_Image(Image& image, const std::string& name)
{
    const File_Bytes content = load_image_file(name, {".tga", ".TGA"}, "Error opening TGA image.\n");
    Byte_Reader file(content, "Error reading header of TGA image.\n");

    const Targa_Header header = read_targa_header(file);
    const int plain_type = header.type & ~TARGA_RUN_LENGTH;
    if (plain_type < TARGA_MAPPED || plain_type > TARGA_GREY)
        Fatal_Error("Unsupported file type %d in TGA image.\n", header.type);
    if (header.width == 0 || header.height == 0)
        file.fail();
    image.set_size(header.width, header.height);

    file.on_error("Error reading header from TGA image.\n");
    file.skip(header.id_length);
    if (header.map_length != 0)
        read_targa_colour_map(image, file, header);

    file.on_error("Error reading data from TGA image.\n");
    // The image's state decides here, not the header's type. The first byte is a whole index
    // because read_targa_colour_map refuses wider ones.
    if (image.colour_mapped()) {
        read_pixels(image.indices, file, header, [](std::span<const std::uint8_t> bytes) { return bytes[0]; });
        if (!indices_within_map(image))
            Fatal_Error("Error - TGA image map color out of range.\n");
    } else {
        read_pixels(image.pixels, file, header, decode_colour);
        image.has_transmit = colour_size(header.pixel_bits) == 4;
    }
}

} // namespace halcyra
