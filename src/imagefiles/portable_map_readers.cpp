// PPM and PGM images, in ASCII or binary form.
#include "core/numbers.h"
#include "imagefiles/image_file.h"
#include "imagefiles/image_readers.h"
#include "imagefiles/portable_map_header.h"

namespace halcyra {
namespace {

constexpr int BYTE_MAXIMUM = 0xFF, WORD_MAXIMUM = 0xFFFF;

struct Map_Format {
    const char* name;
    Portable_Map_Kind ascii, binary;
    int largest_ascii_maximum;
    std::size_t values_per_pixel;
};

constexpr Map_Format PPM{"PPM", ASCII_PPM, BINARY_PPM, BYTE_MAXIMUM, 3};
constexpr Map_Format PGM{"PGM", ASCII_PGM, BINARY_PGM, WORD_MAXIMUM, 1};

/// The values that follow a header.
struct Raster {
    Byte_Reader& file;
    bool binary;
    int maximum;

    int next_value()
    {
        // A binary value is one byte, which is enough because begin_raster limits a binary maximum
        // to 255; an ASCII value is a number in text, which may be missing. The dereference below
        // relies on fail not returning.
        const std::optional<int> value = binary ? file.u8() : read_decimal(file);
        if (!value)
            file.fail();
        return *value;
    }
};

/// Checks the header and gives the image its size.
Raster begin_raster(Image& image, Byte_Reader& file, const Map_Format& format)
{
    const Portable_Map_Header header = read_portable_map_header(file);
    const bool binary = header.kind == format.binary;
    if (!binary && header.kind != format.ascii)
        Fatal_Error("File is not in %s format.\n", format.name);
    if (header.width <= 0 || header.height <= 0)
        Fatal_Error("Error reading width or height from %s image.\n", format.name);
    if (header.maximum < 1 || header.maximum > (binary ? BYTE_MAXIMUM : format.largest_ascii_maximum))
        Fatal_Error("Unsupported number of colors (%d) in %s image.\n", header.maximum, format.name);

    image.set_size(header.width, header.height);
    // In either form a value takes at least one byte, so a 2 by 2 PPM needs 12 bytes or more. The
    // callers size their pixel storage only after this.
    file.require(image.pixel_count() * format.values_per_pixel);
    return {file, binary, header.maximum};
}

} // namespace

void Read_PPM_Image(Image& image, const std::string& name)
{
    const File_Bytes content = load_image_file(name, {".ppm", ".PPM"}, "Error opening PPM image " + name + ".\n");
    Byte_Reader file(content, "Error reading data from PPM image.\n");
    Raster raster = begin_raster(image, file, PPM);

    const auto next_channel = [&] {
        // Scales to the range of a byte, rounding down: 50 of 100 becomes 50 * 255 / 100 = 127.
        // The product is taken in 64 bits because an ASCII value can be as large as an int.
        return static_cast<std::uint8_t>(std::int64_t{raster.next_value()} * BYTE_MAXIMUM / raster.maximum);
    };
    image.pixels.resize(image.pixel_count());
    // Braces evaluate their elements from left to right, which keeps red, green and blue in file
    // order.
    for (Image_Pixel& pixel : image.pixels)
        pixel = {next_channel(), next_channel(), next_channel()};
}

void Read_PGM_Image(Image& image, const std::string& name)
{
    const File_Bytes content = load_image_file(name, {".pgm", ".PGM"}, "Cannot open PGM image " + name + ".\n");
    Byte_Reader file(content, "Error reading data from PGM image.\n");
    Raster raster = begin_raster(image, file, PGM);

    // Only ASCII files get here, as binary ones stop at 255. A byte index could not tell so many
    // greys apart, so each pixel is stored in full; 500 of 1000 scales to 32767.5 before
    // to_integer.
    if (raster.maximum > BYTE_MAXIMUM) {
        image.pixels.resize(image.pixel_count());
        for (Image_Pixel& pixel : image.pixels)
            pixel = grey_16_pixel(to_integer(static_cast<double>(raster.next_value()) * WORD_MAXIMUM / raster.maximum));
        return;
    }

    set_grey_ramp(image, raster.maximum);
    image.indices.resize(image.pixel_count());
    for (std::uint8_t& index : image.indices)
        index = static_cast<std::uint8_t>(raster.next_value());
    if (!indices_within_map(image))
        file.fail();
}

} // namespace halcyra
