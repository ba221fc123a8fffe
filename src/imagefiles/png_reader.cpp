/*
 * Decodes a PNG file into an Image, either as indices with a colour map or as true-colour pixels.
 * decode_png reads the header, chooses the form from the colour type and depth, lets libpng
 * convert the samples and then stores them. The colour map is filled before the conversions are
 * chosen, because these depend on whether the image is colour-mapped.
 */
#include "core/options.h"
#include "core/scene_settings.h"
#include "imagefiles/image_file.h"
#include "imagefiles/image_readers.h"
#include "imagefiles/png_codec.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace halcyra {
namespace {

constexpr const char* READ_ERROR = "Error reading PNG image.";
constexpr std::size_t SIGNATURE_SIZE = 8, CHECKSUM_SIZE = 4;

/// No compressed byte stands for more bytes than this.
constexpr std::size_t GREATEST_COMPRESSION = 1032;

using Samples = decltype(Image::indices);

/// The value of the header's gAMA chunk. libpng would also make one up for an sRGB chunk.
std::optional<double> declared_gamma(std::span<const std::uint8_t> header)
{
    Byte_Reader chunks(header, READ_ERROR);
    chunks.skip(SIGNATURE_SIZE);
    while (!chunks.at_end()) {
        const std::size_t length = chunks.u32_be();
        // The comparison consumes the name, so a match leaves the reader at the value: a stored
        // 45455 gives 0.45455.
        if (std::ranges::equal(chunks.bytes(4), std::string_view("gAMA")))
            return chunks.u32_be() / double{PNG_FP_1};
        // The length counts the data alone: a header chunk of 13 bytes is passed by skipping 17.
        chunks.skip(length + CHECKSUM_SIZE);
    }
    return std::nullopt;
}

void read_palette(Image& image, const PNG_Reader& reader)
{
    png_colorp palette = nullptr;
    png_bytep alphas = nullptr;
    int size = 0, alpha_count = 0;
    png_get_PLTE(reader.png, reader.info, &palette, &size);
    png_get_tRNS(reader.png, reader.info, &alphas, &alpha_count, nullptr);
    for (int i = 0; i < size; ++i) {
        // The alphas may be fewer than the colours, or absent; the remaining colours are opaque.
        // Transmit is the reverse of alpha, so an alpha of 255 gives 0.
        const auto transmit = static_cast<std::uint16_t>(i < alpha_count ? 255 - alphas[i] : 0);
        image.colour_map.push_back({palette[i].red, palette[i].green, palette[i].blue, 0, transmit});
    }
}

/// Asks for a byte to each index, or for true colour that is corrected where wanted and, unless grey, of 8 bits.
void choose_conversions(const Image& image, const PNG_Reader& reader, std::optional<double> file_gamma)
{
    if (image.colour_mapped())
        return png_set_packing(reader.png);

    // Grey of 16 bits is left alone, since store_true_colour can keep both of its bytes for a
    // height field.
    if (reader.has_colour() && reader.bit_depth() == 16) {
        if (options.Verbose)
            Warning_Message(0, "\nConverting PNG image map to 8 bits/sample from higher bit depth.");
        png_set_strip_16(reader.png);
    }
    // Both tests count: file_gamma shows that the header holds the chunk itself, png_get_valid
    // that libpng accepted a gamma.
    if (file_gamma && image.allowed_types.has(GAMMA_CORRECTED_USE)
        && png_get_valid(reader.png, reader.info, PNG_INFO_gAMA))
        png_set_gamma(reader.png, scene_settings.gamma_factor * options.display_gamma, *file_gamma);
}

std::optional<Samples> decode_samples(PNG_Reader& reader)
{
    const std::size_t row_size = reader.row_size();
    // Both vectors are made outside attempt, as a long jump out of its steps would skip their
    // destructors.
    Samples samples(row_size * reader.height());
    // libpng gets all rows together because an interlaced picture fills them over several passes.
    Tracked_Vector<png_bytep, "PNG image"> rows(reader.height());
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = &samples[y * row_size];

    const bool decoded = reader.attempt([&] {
        png_read_image(reader.png, rows.data());
        png_read_end(reader.png, nullptr);
    });
    return decoded ? std::optional(std::move(samples)) : std::nullopt;
}

void store_true_colour(Image& image, const PNG_Reader& reader, const Samples& samples)
{
    // The depth is that after the conversions, and 8 or 16 here, since shallower grey is
    // colour-mapped. Grey with alpha at 16 bits has samples of 2 bytes and pixels of 4.
    const std::size_t sample_size = reader.bit_depth() / 8;
    const std::size_t pixel_size = png_get_channels(reader.png, reader.info) * sample_size;
    const bool is_colour = reader.has_colour();
    const bool keeps_low_byte = sample_size == 2 && image.allowed_types.has(HEIGHT_FIELD_USE);

    image.has_transmit = reader.has_alpha();
    image.pixels.resize(image.pixel_count());
    const std::uint8_t* bytes = samples.data();
    for (Image_Pixel& pixel : image.pixels) {
        if (is_colour)
            pixel = {bytes[0], bytes[1], bytes[2]};
        else
            pixel = keeps_low_byte ? Image_Pixel{bytes[0], bytes[1]} : Image_Pixel{bytes[0], bytes[0], bytes[0]};
        // Alpha is the last sample, and its high byte comes first: at offset 2 in a 4-byte pixel
        // of 16-bit grey with alpha.
        if (image.has_transmit)
            pixel.transmit = static_cast<std::uint8_t>(255 - bytes[pixel_size - sample_size]);
        bytes += pixel_size;
    }
}

bool decode_png(Image& image, std::span<const std::uint8_t> content)
{
    Byte_Reader file(content, READ_ERROR);
    PNG_Reader reader(file, PNG_Messages::Shown);
    // Refuses a header that claims more samples than the rest of the file could expand to, before
    // memory is taken for them: 1000 bytes left allow at most 1,032,000.
    if (!reader.attempt([&] { png_read_info(reader.png, reader.info); })
        || reader.row_size() * reader.height() > GREATEST_COMPRESSION * file.remaining())
        return false;

    image.set_size(reader.width(), reader.height());
    // Grey of up to 8 bits becomes indices into a ramp, whose last index is 15 at a depth of 4.
    if (reader.colour_type() == PNG_COLOR_TYPE_PALETTE)
        read_palette(image, reader);
    else if (reader.colour_type() == PNG_COLOR_TYPE_GRAY && reader.bit_depth() <= 8)
        set_grey_ramp(image, (1 << reader.bit_depth()) - 1);

    // png_read_info has stopped behind the first data chunk's head; taking that off ends the span
    // on a chunk boundary, where the walk in declared_gamma stops.
    const auto file_gamma = declared_gamma(content.first(file.position() - PNG_CHUNK_HEAD_SIZE));
    const bool prepared = reader.attempt([&] {
        choose_conversions(image, reader, file_gamma);
        png_set_interlace_handling(reader.png);
        // Must follow the other settings: it updates the row size, depth and channels that the
        // decoding and storing below rely on.
        png_read_update_info(reader.png, reader.info);
    });
    auto samples = prepared ? decode_samples(reader) : std::nullopt;
    if (!samples)
        return false;

    if (image.colour_mapped())
        image.indices = std::move(*samples);
    else
        store_true_colour(image, reader, *samples);
    return indices_within_map(image);
}

} // namespace

void Read_PNG_Image(Image& image, const std::string& name)
{
    if (!decode_png(image, load_image_file(name, {".png", ".PNG"}, "Error opening PNG file.\n")))
        Fatal_Error("%s", READ_ERROR);
}

} // namespace halcyra
