/*
 * Feeds pictures to the image readers and compares the colours of their pixels with expected
 * values. Inputs are made by command-line tools, put together byte by byte by small builder
 * functions, or damaged on purpose. The fixture writes an input to its workspace and calls a
 * reader on it directly; the damaged ones go through a whole run of the program instead, whose
 * exit code and messages are checked.
 */
#include "imagefiles/image_readers.h"

#include "support/program.h"

#include <gmock/gmock.h>

namespace halcyra {
namespace {

using namespace std::string_literals;
using testing::ElementsAre, testing::HasSubstr;

using Reader = void (*)(Image&, const std::string&);
using Channels = std::array<int, 4>; // red, green, blue, transmit

// Flattens both kinds of image into one list, so that they compare alike. An index outside the map
// throws through at rather than reading past its end.
std::vector<Channels> colours_of(const Image& image)
{
    std::vector<Channels> colours;
    for (const Image_Pixel& pixel : image.pixels)
        colours.push_back({pixel.red, pixel.green, pixel.blue, pixel.transmit});
    for (const std::uint8_t index : image.indices) {
        const Image_Colour& entry = image.colour_map.at(index);
        colours.push_back({entry.red, entry.green, entry.blue, entry.transmit});
    }
    return colours;
}

struct Image_Readers : testing::Test {
    Image read_bytes(Reader reader, const std::string& bytes, Image_Usage usage = {})
    {
        workspace.write("image", bytes);
        Image image;
        // Set before the call, because the reader's result depends on it: a PNG for a height field
        // keeps 16-bit greys that other uses reduce to 8 bits.
        image.allowed_types = usage;
        reader(image, workspace.path("image"));
        return image;
    }

    std::string output_of(const std::string& command)
    {
        const Outcome outcome = workspace.shell(command);
        EXPECT_EQ(outcome.exit_code, 0) << command << outcome.messages;
        return outcome.output;
    }

    Workspace workspace;
};

std::string targa(int type, int map_length, int entry_bits, int width, int height, int pixel_bits,
                  int descriptor = 0x20)
{
    std::string header;
    // Numbers of two bytes have their low byte first, and the cast to char drops the higher bits:
    // a width of 300 becomes 44, 1. The default descriptor puts the top row first, 0 the bottom
    // row.
    for (const int byte : {0, 0, type, 0, 0, map_length, 0, entry_bits, 0, 0, 0, 0, width, width >> 8, height,
                           height >> 8, pixel_bits, descriptor})
        header += static_cast<char>(byte);
    return header;
}

const std::string GIF_SCREEN = "GIF89a\1\0\1\0\x80\0\0abcdef"s; // with two colours

/// A GIF image of one row, from three-bit codes: 4 clears the table and 5 ends the data.
std::string gif_image(int width, std::initializer_list<int> codes, const std::string& flags_and_table = "\0"s)
{
    int bits = 0, shift = 0;
    // The first code takes the lowest bits: 4, 1, 5 gives 4 + 8 + 320 = 332, written as the bytes
    // 0x4C, 0x01. Two bytes hold at most five codes.
    for (const int code : codes)
        bits |= code << 3 * shift++;
    // RefuseDamagedFiles replaces bytes by position: the width is at 5 and the code size at 10. A
    // byte added before these would make it damage something else.
    return ",\0\0\0\0"s + static_cast<char>(width) + "\0\1\0"s + flags_and_table + "\2\2" + static_cast<char>(bits)
        + static_cast<char>(bits >> 8) + "\0;"s;
}

std::string iff_chunk(const std::string& id, const std::string& data)
{
    // The size is written in one byte, so data must stay below 256 bytes. Odd data gets a padding
    // byte that the size does not count.
    return id + "\0\0\0"s + static_cast<char>(data.size()) + data + std::string(data.size() % 2, '\0');
}

const std::string IFF_FORM = "FORM\0\0\0\0ILBM"s;
const std::string IFF_HAM = iff_chunk("CAMG", "\0\0\x08\0"s);

/// The beginning of an IFF file two pixels wide.
std::string iff(char height, char planes, char masking = 0, char compression = 0)
{
    // Two pixels need one byte per plane, but rows are padded to two, which is why the bodies
    // below contain filler dots.
    return IFF_FORM
        + iff_chunk("BMHD", "\0\2\0"s + height + "\0\0\0\0"s + planes + masking + compression + std::string(9, '\0'));
}

TEST_F(Image_Readers, TakeWhatOtherProgramsWrite)
{
    // Noise fills a GIF's code table several times over; the flat margin makes runs.
    output_of("for c in 1 2 3; do pgmnoise -randomseed $c 97 130 | pnmpad -left 140 > $c.pgm; done;"
              "rgb3toppm 1.pgm 2.pgm 3.pgm > colour.ppm; pamdepth 3 colour.ppm | pamdepth 255 > few.ppm;"
              "pamdepth 1 1.pgm > bits.pgm; pamdepth 15 1.pgm > nibbles.pgm");
    const struct {
        Reader reader;
        std::string source, maker;
        bool mapped;
    } cases[] = {
        {Read_Targa_Image, "colour.ppm", "ppmtotga -rgb", false},
        {Read_Targa_Image, "colour.ppm", "ppmtotga -rgb -norle", false},
        {Read_Targa_Image, "colour.ppm", "convert - -orient top-left -compress rle tga:-", false},
        {Read_Targa_Image, "few.ppm", "ppmtotga -cmap", true},
        {Read_Targa_Image, "few.ppm", "ppmtotga -cmap -norle", true},
        {Read_Targa_Image, "1.pgm", "ppmtotga -mono", false},
        {Read_PNG_Image, "colour.ppm", "pnmtopng -interlace", false},
        {Read_PNG_Image, "colour.ppm", "pamdepth 65535 | pnmtopng -force", false},
        {Read_PNG_Image, "few.ppm", "pnmtopng", true},
        {Read_PNG_Image, "1.pgm", "pamdepth 65535 | pnmtopng -force", false},
        {Read_PNG_Image, "1.pgm", "pnmtopng -force", true},
        {Read_PNG_Image, "nibbles.pgm", "pnmtopng -force -interlace", true},
        {Read_PNG_Image, "bits.pgm", "pnmtopng -force", true},
        {Read_PPM_Image, "colour.ppm", "cat", false},
        {Read_PPM_Image, "few.ppm", "pamdepth 3 | pnmtoplainpnm", false},
        {Read_PGM_Image, "1.pgm", "cat", true},
        {Read_PGM_Image, "nibbles.pgm", "pnmtoplainpnm", true},
        {Read_GIF_Image, "1.pgm", "pamtogif -comment note -transparent black", true},
        {Read_GIF_Image, "1.pgm", "pamtogif -noclear", true},
        {Read_GIF_Image, "bits.pgm", "pamtogif", true},
        {Read_GIF_Image, "few.ppm", "convert - gif87:-", true},
        {Read_IFF_Image, "colour.ppm", "ppmtoilbm -24force", false},
        {Read_IFF_Image, "few.ppm", "ppmtoilbm -maxplanes 8", true},
        {Read_IFF_Image, "few.ppm", "ppmtoilbm -maxplanes 8 -nocompress", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source + " through " + c.maker);
        std::vector<Channels> expected;
        // The expectation bypasses the format under test: the source goes straight to a PPM with
        // 8-bit samples, and grey sources become three equal channels.
        for (const Pixel& p : decode_ppm(output_of("ppmtoppm < " + c.source + " | pamdepth 255")).pixels)
            expected.push_back({p[0], p[1], p[2], 0});

        const Image image = read_bytes(c.reader, output_of("cat " + c.source + " | " + c.maker));
        // 97 columns of noise and a margin of 140 make 237.
        EXPECT_EQ(image.pixel_width, 237);
        EXPECT_EQ(image.height, 130);
        EXPECT_EQ(image.colour_mapped(), c.mapped);
        // This holds even for the GIF made with a transparent colour.
        EXPECT_FALSE(image.has_transmit);
        // Compared as a bool, so a mismatch does not print two lists of 30,810 pixels.
        EXPECT_TRUE(colours_of(image) == expected);
    }
}

TEST_F(Image_Readers, DecodeTheRarerForms)
{
    const Channels abc{'a', 'b', 'c', 0}, def{'d', 'e', 'f', 0};
    const std::string two_colours = iff_chunk("CMAP", "abcdef?");
    // Samples shorter than eight bits are scaled up. The Targa bytes 0x22, 0x7C are the number
    // 0x7C22, whose five-bit parts 31, 1 and 2 times 8 give 248, 8, 16. A PPM sample of 7 out of
    // 15 becomes 7 * 17 = 119, and a PGM sample of 500 out of 1000 becomes 0x7FFF, high byte in
    // red and low byte in green.
    const struct {
        Reader reader;
        // In the run-length Targa, 0 announces one pixel, abc, and octal 205 a run of six def, of
        // which three still fit. Rows come from the bottom, so abc starts the second row. The
        // escape is octal because a hexadecimal one would swallow the letters fed.
        std::string file;
        // In the last case the upper two of six bits say what to change and the lower four, times
        // 17, give the value: 0x1F sets blue to 255, 0x21 red to 17, 0x32 green to 34, and 1 picks
        // the map's second colour.
        std::vector<Channels> expected;
    } cases[] = {
        {Read_Targa_Image, targa(2, 0, 0, 1, 1, 32) + "cba\xF0", {{'a', 'b', 'c', 15}}},
        {Read_Targa_Image, targa(2, 0, 0, 1, 1, 16) + "\x22\x7C", {{248, 8, 16, 0}}},
        {Read_Targa_Image, targa(2, 0, 0, 1, 1, 15) + "\xFF\x7F", {{248, 248, 248, 0}}},
        {Read_Targa_Image, targa(1, 2, 16, 2, 1, 8) + "\1\0\1\x80\0\1"s, {{0, 0, 8, 255}, {0, 0, 8, 0}}},
        {Read_Targa_Image, targa(1, 1, 15, 1, 1, 8) + "\1\0\0"s, {{0, 0, 8, 0}}},
        // From the bottom, with a run that crosses a row's end and overshoots the last row
        {Read_Targa_Image, targa(10, 0, 0, 2, 2, 24, 0) + "\0cba\205fed"s, {def, def, abc, def}},
        {Read_PPM_Image, "P6\n# a\n1 1\n# b\n255\n\n \n", {{10, 32, 10, 0}}},
        {Read_PPM_Image, "P6 1 1 15 \x0F\7\0"s, {{255, 119, 0, 0}}},
        {Read_PGM_Image, "P2 2 1 1000 1000 500", {{0xFF, 0xFF, 0, 0}, {0x7F, 0xFF, 0, 0}}},
        {Read_GIF_Image, GIF_SCREEN + gif_image(3, {4, 1, 5}), {def, abc, abc}},
        {Read_GIF_Image, GIF_SCREEN + gif_image(1, {4, 1, 5}, "\200defabc"), {abc}},
        // A mask plane after each row; the no-operation, an overlong run and an overlong copy
        {Read_IFF_Image, iff(2, 1, 1) + two_colours + iff_chunk("BODY", "\x80.\xFF.\x40.\xFF."), {def, abc, abc, def}},
        {Read_IFF_Image,
         iff(2, 1, 0, 1) + two_colours + iff_chunk("BODY", "\x80\xF0\x80\2\x40.."),
         {def, abc, abc, def}},
        {Read_IFF_Image,
         iff(1, 24) + two_colours + iff_chunk("BODY", "\x80" + std::string(47, '\0')),
         {{1, 0, 0, 0}, {0, 0, 0, 0}}},
        // The codes 0x1F, 0x21, then 0x32 on the colour held from the row before, and 1
        {Read_IFF_Image,
         iff(2, 6) + iff_chunk("CMAP", "abcdef" + std::string(42, '.')) + IFF_HAM
             + iff_chunk("BODY", "\xC0.\x80.\x80.\x80.\x80.\x40.\x40.\x80.\0.\0.\x80.\x80."s),
         {{'a', 'b', 255, 0}, {17, 'b', 255, 0}, {17, 34, 255, 0}, def}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(colours_of(read_bytes(c.reader, c.file)), c.expected) << "case " << &c - cases;
}

TEST_F(Image_Readers, PngKeepsAlphaAndHeightsAndCorrectsOnlyTrueColour)
{
    // Alpha 200 gives a transmit of 255 − 200 = 55. The 16-bit 51455 is 0xC8FF, whose high byte is
    // 200 again.
    workspace.write("alpha.pgm", "P2 1 1 255 200\n");
    workspace.write("alpha16.pgm", "P2 1 1 65535 51455\n");
    // The option -force makes pnmtopng keep true colour; without it this single colour goes into a
    // map, whose entries must stay uncorrected.
    const std::string colour = "echo P3 1 1 255 128 0 255 | pnmtopng ", grey = "echo P2 1 1 255 128 | pnmtopng -force ";
    // 4660 is 0x1234: a height field keeps both bytes, in red and green, while other uses get the
    // high byte as grey.
    const std::string deep_grey = "echo P2 1 1 65535 4660 | pnmtopng -force ";
    // With a file gamma of 0.45455, 128 becomes 255 * (128 / 255)^2.2 ≈ 56 where correction is
    // asked for; 0 and 255 do not change.
    const struct {
        std::string maker;
        Image_Usage usage;
        Channels expected;
    } cases[] = {
        {colour + "-force -alpha alpha.pgm", {}, {128, 0, 255, 55}},
        {colour + "-alpha alpha.pgm", {}, {128, 0, 255, 55}},
        {grey + "-alpha alpha.pgm", {}, {128, 128, 128, 55}},
        {deep_grey, {HEIGHT_FIELD_USE}, {0x12, 0x34, 0, 0}},
        {deep_grey + "-alpha alpha16.pgm", {HEIGHT_FIELD_USE}, {0x12, 0x34, 0, 55}},
        {deep_grey + "-alpha alpha16.pgm", {}, {0x12, 0x12, 0x12, 55}},
        {colour + "-force -gamma 0.45455", {GAMMA_CORRECTED_USE}, {56, 0, 255, 0}},
        {colour + "-force -gamma 0.45455", {HEIGHT_FIELD_USE}, {128, 0, 255, 0}},
        {colour + "-force -srgbintent perceptual", {GAMMA_CORRECTED_USE}, {128, 0, 255, 0}},
        {colour + "-gamma 0.45455", {GAMMA_CORRECTED_USE}, {128, 0, 255, 0}},
        {grey + "-gamma 0.45455", {GAMMA_CORRECTED_USE}, {128, 128, 128, 0}},
    };
    for (const auto& c : cases)
        EXPECT_THAT(colours_of(read_bytes(Read_PNG_Image, output_of(c.maker), c.usage)), ElementsAre(c.expected))
            << c.maker;
}

TEST_F(Image_Readers, RefuseDamagedFiles)
{
    const std::string png = output_of("pgmnoise 20 20 | pnmtopng -force");
    const std::string huge_png =
        "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\x0F\x42\x40\0\x0F\x42\x40\x08\x02\0\0\0\xD3\x0F\xAF\x2A\0\0\0\0IDAT"s;
    const std::string gif_error = "Error reading data from GIF image.", iff_error = "Error reading IFF image.";
    // 80 bytes are too few for two rows of 24 planes, which need 2 * 24 * 2 = 96. All bits are
    // set, so with one plane the index is 1, beyond a map of one colour.
    const std::string body = iff_chunk("BODY", std::string(80, '\xFF'));
    // Some headers announce far more pixels than follow. Two billion squared, times three bytes,
    // exceeds a signed 64-bit integer, and must still end in the ordinary message.
    const struct {
        std::string type, file, message;
    } cases[] = {
        {"tga", "short", "Error reading header of TGA image."},
        {"tga", targa(2, 0, 0, 0, 1, 24), "Error reading header of TGA image."},
        {"tga", targa(8, 0, 0, 1, 1, 24), "Unsupported file type 8 in TGA image."},
        {"tga", targa(2, 0, 0, 1, 1, 40) + "abcde", "Bad pixelsize in TGA color."},
        {"tga", targa(1, 1, 24, 1, 1, 16), "Unsupported color map bit depth (16 bpp)"},
        {"tga", targa(1, 1, 24, 1, 1, 8) + "ab", "Error reading color map from TGA image."},
        {"tga", targa(1, 1, 24, 1, 1, 8) + "abc\1", "color out of range"},
        {"tga", targa(10, 0, 0, 65535, 65535, 32) + "\377abcd", "Error reading data from TGA image."},
        {"png", png.substr(0, png.size() - 20), "Error reading PNG image."},
        {"png", "no such signature", "libpng: Not a PNG file"},
        {"png", huge_png, "Error reading PNG image."},
        {"ppm", "P5 1 1 255 a", "File is not in PPM format."},
        {"ppm", "P6 -1 1 255 abc", "Error reading width or height from PPM image."},
        {"ppm", "P3 1 1 256 1 2 3", "Unsupported number of colors (256) in PPM image."},
        {"ppm", "P3 1 1 255 1 2 x", "Error reading data from PPM image."},
        {"ppm", "P6 2000000000 2000000000 255 abc", "Error reading data from PPM image."},
        {"pgm", "P5 1 1 300 ab", "Unsupported number of colors (300) in PGM image."},
        {"pgm", "P2 1 1 15 16", "Error reading data from PGM image."},
        {"gif", "JIF89a.......", "File is not in GIF format."},
        {"gif", "GIF88a.......", "Unsupported GIF version 88a."},
        {"gif", "GIF89a\1\0\1\0\0\0\0"s + gif_image(1, {4, 0, 5}), "Error in GIF color map."},
        {"gif", GIF_SCREEN + gif_image(1, {4, 0, 5}, "\x40"), "Interlacing in GIF image unsupported."},
        {"gif", GIF_SCREEN + gif_image(1, {4, 2, 5}), "GIF image map color out of range."},
        {"gif", GIF_SCREEN + gif_image(9, {4, 0, 7, 0, 7}), gif_error},
        {"gif", GIF_SCREEN + gif_image(1, {4, 0, 5}).replace(10, 1, "\1"), gif_error},
        {"gif", GIF_SCREEN + gif_image(1, {4, 0, 5}).replace(5, 4, "\xFF\xFF\xFF\xFF"), gif_error},
        {"gif", GIF_SCREEN + ";", gif_error},
        {"iff", IFF_FORM + body, iff_error},
        {"iff", iff(1, 33) + body, iff_error},
        {"iff", iff(2, 24) + body, iff_error},
        {"iff", iff(1, 6) + iff_chunk("CMAP", "abc") + IFF_HAM + body,
         "Unsupported IFF HAM image: 16 map colors are needed and it has 1."},
        {"iff", iff(1, 6) + IFF_HAM + body, "Unsupported IFF HAM image: 16 map colors are needed and it has 0."},
        {"iff", iff(1, 8) + iff_chunk("CMAP", std::string(48, '.')) + IFF_HAM + body,
         "Unsupported IFF HAM image: at most 6 bit planes are allowed and it has 8."},
        {"iff", iff(1, 1) + iff_chunk("CMAP", "abc") + body, "IFF color out of range"},
    };
    for (const auto& c : cases) {
        // The scene names the file without its extension, so the program has to add the one that
        // belongs to the type.
        workspace.write("map." + c.type, c.file);
        const Outcome outcome = workspace.run_scene("sphere { 0, 1 pigment { image_map { " + c.type + " \"map\" } } }");
        // An exit code of 1 tells an orderly refusal from a crash.
        EXPECT_EQ(outcome.exit_code, 1) << "case " << &c - cases;
        EXPECT_THAT(outcome.messages, HasSubstr(c.message)) << "case " << &c - cases;
    }
    expect_errors({{R"(sphere { 0, 1 pigment { image_map { pgm "none" } } })", "Cannot open PGM image none."}});
}

} // namespace
} // namespace halcyra
