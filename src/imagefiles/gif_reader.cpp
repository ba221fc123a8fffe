// The first image of a GIF87a or GIF89a file.
#include "imagefiles/gif_decoder.h"
#include "imagefiles/image_file.h"
#include "imagefiles/image_readers.h"

#include <algorithm>
#include <string_view>

namespace halcyra {
namespace {

// Six bytes of signature and version, then seven of the screen: four skipped for its size, one of
// flags and two skipped.
constexpr std::size_t HEADER_SIZE = 13;
constexpr std::uint8_t EXTENSION_BLOCK = 0x21, IMAGE_BLOCK = 0x2C;

// In the flags of the screen and of an image.
constexpr std::uint8_t HAS_COLOUR_TABLE = 0x80, INTERLACED = 0x40, TABLE_SIZE_BITS = 0x07;

void check_signature(Byte_Reader& file)
{
    if (!std::ranges::equal(file.bytes(3), std::string_view("GIF")))
        Fatal_Error("File is not in GIF format.\n");
    const auto version = file.bytes(3);
    // The third character may be anything from 'A' to 'z', so that "87a" and "89a" both pass.
    if (version[0] != '8' || (version[1] != '7' && version[1] != '9') || version[2] < 'A' || version[2] > 'z')
        Fatal_Error("Unsupported GIF version %c%c%c.\n", version[0], version[1], version[2]);
}

void read_announced_colour_table(Image& image, Byte_Reader& file, std::uint8_t flags)
{
    // The low three bits give the size as a power of two: 0 stands for 2 colours and 7 for 256.
    if (flags & HAS_COLOUR_TABLE)
        read_colour_map(image, file, 2U << (flags & TABLE_SIZE_BITS));
}

void read_screen(Image& image, Byte_Reader& file)
{
    file.skip(4); // its size
    const std::uint8_t flags = file.u8();
    file.skip(2); // background colour and aspect ratio
    read_announced_colour_table(image, file, flags);
}

void skip_to_first_image(Byte_Reader& file)
{
    std::uint8_t block = 0;
    // After its label, an extension is a chain of sub-blocks, each led by its length; a length of
    // 0 ends the chain.
    while ((block = file.u8()) == EXTENSION_BLOCK) {
        file.skip(1); // its label
        while (const std::uint8_t length = file.u8())
            file.skip(length);
    }
    if (block != IMAGE_BLOCK)
        file.fail();
}

void read_image_descriptor(Image& image, Byte_Reader& file)
{
    file.skip(4); // its place on the screen
    const int width = file.u16_le();
    const int height = file.u16_le();
    const std::uint8_t flags = file.u8();
    // GIF_Decoder stores indices in the order in which they arrive, so rows in any other order
    // would be misplaced.
    if (flags & INTERLACED)
        Fatal_Error("Interlacing in GIF image unsupported.\n");
    if (width == 0 || height == 0)
        file.fail();
    image.set_size(width, height);
    // A table of the image's own replaces the screen's, because read_colour_map clears the map
    // first. Without one, the screen's stays in force.
    read_announced_colour_table(image, file, flags);
}

} // namespace

void Read_GIF_Image(Image& image, const std::string& name)
{
    const File_Bytes content = load_image_file(name, {".gif", ".GIF"}, "Error opening GIF image.\n");
    Byte_Reader file(content, "Error reading data from GIF image.\n");
    file.require(HEADER_SIZE);

    check_signature(file);
    read_screen(image, file);
    skip_to_first_image(file);
    read_image_descriptor(image, file);
    if (!image.colour_mapped())
        Fatal_Error("Error in GIF color map.\n");
    GIF_Decoder(image, file);
}

} // namespace halcyra
