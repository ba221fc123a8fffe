/*
 * Turns image statements into pixel data and attaches them to pigments, normals and other
 * patterns. `Parse_Image_File` gets the picture, either by reading a named file or by rendering a
 * pigment into memory, and checks it against the usage its caller allows. The block parsers then
 * read modifiers in a loop, trying their own keywords first and the shared ones after. Each helper
 * that does not know a token puts it back, so that the next helper in the chain can read it.
 */
#include "parser/image_statements.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "imagefiles/image_readers.h"
#include "parser/expressions.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "textures/image_map.h"
#include "textures/pattern_data.h"

namespace halcyra {
namespace {

// Ties a keyword to the bit that usage sets are tested with and to the reader. Two keywords can
// share a reader, as `gif` and `pot` do, and still be allowed or refused separately.
struct File_Type {
    Token_Id keyword;
    Image_Bit code;
    void (*read)(Image&, const std::string& name);
};

constexpr File_Type FILE_TYPES[] = {
    {Token_Id::Gif, GIF_FILE, Read_GIF_Image},   {Token_Id::Pot, POT_FILE, Read_GIF_Image},
    {Token_Id::Sys, SYS_FILE, Read_Targa_Image}, {Token_Id::Iff, IFF_FILE, Read_IFF_Image},
    {Token_Id::Tga, TGA_FILE, Read_Targa_Image}, {Token_Id::Pgm, PGM_FILE, Read_PGM_Image},
    {Token_Id::Ppm, PPM_FILE, Read_PPM_Image},   {Token_Id::Png, PNG_FILE, Read_PNG_Image},
};

/// The pixels of a material map are numbers, which gamma must leave alone.
constexpr Image_Usage MATERIAL_MAP_USAGE{GIF_FILE, SYS_FILE, IFF_FILE, TGA_FILE,
                                         PGM_FILE, PPM_FILE, PNG_FILE, OLD_STYLE_NUMBERS};

// Built from the material map set, so a file type added there is allowed for ordinary pictures
// too. The one difference is gamma correction.
constexpr Image_Usage PICTURE_USAGE = [] {
    Image_Usage usage = MATERIAL_MAP_USAGE;
    usage.set(GAMMA_CORRECTED_USE);
    return usage;
}();

// The sizes are tested as doubles, before they become integers, so a huge value is refused and not
// converted.
constexpr Closed_Range PATTERN_IMAGE_SIZES{1, 65535};

/// A channel on a scale from 0 to `full`.
unsigned quantised(float channel, unsigned full)
{
    // The cap holds channels brighter than 1 at the top of the scale: 1.2 * 255 is 306 and becomes
    // 255. Without it the cast to a byte in `colour_pixel` would wrap round.
    return std::min(to_integer<unsigned>(double{channel} * full), full);
}

Image_Pixel colour_pixel(const Colour& colour)
{
    const auto byte = [](float channel) { return static_cast<std::uint8_t>(quantised(channel, 255)); };
    return {byte(colour.red), byte(colour.green), byte(colour.blue), byte(colour.transmit)};
}

/// The outermost pixels sample the sides of the unit square in the xy plane.
void Render_Pigment_Image(Image& image, const Pigment& pigment, bool grey_16)
{
    const Pattern_Hit no_surface;
    image.has_transmit = !grey_16;
    image.pixels.reserve(image.pixel_count());
    // Pixels are appended, so the rows must be the outer loop, from the top down. Row 0 samples y
    // = 1 and the last row y = 0.
    for (int row = 0; row < image.pixel_height; ++row)
        for (int column = 0; column < image.pixel_width; ++column) {
            // Dividing by one less than the size puts the last pixel on the edge: with a width of
            // 5 the columns sample x = 0, 0.25, 0.5, 0.75 and 1. A single column or row would
            // divide by zero, so it samples 0.
            const Vector point{image.pixel_width > 1 ? column / (image.width - 1.0) : 0,
                               image.pixel_height > 1 ? 1 - row / (image.height - 1.0) : 0, 0};
            const Colour colour = Compute_Pigment(pigment, point, &no_surface).colour;
            // A 16-bit grey pixel is taken from the red channel alone, on a scale up to 65535.
            image.pixels.push_back(grey_16 ? grey_16_pixel(quantised(colour.red, 65535)) : colour_pixel(colour));
        }
}

void parse_pigment_image(Image& image)
{
    // A rendered picture has no file, but `Parse_Image_File` still tests its type, so it passes as
    // a Targa image.
    image.file_type = TGA_FILE;
    image.width = Parse_Float();
    optional_comma();
    image.height = Parse_Float();
    if (!PATTERN_IMAGE_SIZES.contains(image.width) || !PATTERN_IMAGE_SIZES.contains(image.height))
        Fatal_Error("Pattern image width and height must be from %g to %g.", PATTERN_IMAGE_SIZES.low,
                    PATTERN_IMAGE_SIZES.high);
    image.pixel_width = to_integer(image.width);
    image.pixel_height = to_integer(image.height);

    Pigment pigment;
    expect_open_brace();
    // `hf_gray_16` is looked for once, directly after the brace, and so must come before the
    // pigment.
    const bool grey_16 = accept(Token_Id::Hf_Gray_16);
    Parse_Pigment(pigment);
    expect_close_brace();
    // The pigment has to be completed after its last item and before the first point is sampled.
    // It is a local that is needed only until the pixels are made.
    Post_Pigment(pigment);
    Render_Pigment_Image(image, pigment, grey_16);
}

void parse_named_image(Image& image)
{
    const auto type = std::ranges::find(FILE_TYPES, Get_Token().Id, &File_Type::keyword);
    if (type == std::end(FILE_TYPES))
        Expected_Text_Error("map file spec");
    // The type is set before the reader runs, so a reader that serves two keywords finds it in the
    // image.
    image.file_type = type->code;
    type->read(image, Parse_String());
}

/// The modifiers that every use of an image has.
bool parse_mapping_item(Image& image)
{
    switch (Get_Token().Id) {
    case Token_Id::Once: image.once = true; return true;
    case Token_Id::Interpolate: image.interpolation = Interpolation{parse_integer()}; return true;
    case Token_Id::Map_Type:
        image.map_type = Map_Type{parse_integer()};
        // Type 8 needs the coordinates of a surface, so it is refused unless an object that has
        // them is being read.
        if (image.map_type == Map_Type::UV && !UV_Map_Object)
            Fatal_Error("Invalid use of map_type 8");
        return true;
    default: Unget_Token(); return false;
    }
}

/// Those of all uses but the material map.
bool parse_picture_item(Image& image)
{
    switch (Get_Token().Id) {
    case Token_Id::Use_Colour: image.use_colour = Image_Use::Colour; return true;
    case Token_Id::Use_Index: image.use_colour = Image_Use::Index; return true;
    // The token goes back first because `parse_mapping_item` fetches it again.
    default: Unget_Token(); return parse_mapping_item(image);
    }
}

/// Reads the '{' and the picture with which a pattern of an image begins.
Image& open_picture_block(TPattern& pattern, Pattern_Type type)
{
    expect_open_brace();
    const Shared<Image> image = Parse_Image_File(PICTURE_USAGE);
    // Set before the modifiers are read, so that a `use_index` in the block can still replace it.
    image->use_colour = Image_Use::Colour;
    set_pattern_type(pattern, type, image);
    pattern.Frequency = 0;
    // The reference stays valid because the pattern shares the image. The caller reads the
    // modifiers and the closing brace.
    return *image;
}

// The member pointer lets one function change either `filter` or `transmit`. The two strings serve
// its error messages.
struct Palette_Channel {
    std::uint16_t Image_Colour::*field;
    const char* keyword;
    const char* heading;
};

/// `all value` or `index, value`.
void parse_palette_change(Image& image, const Palette_Channel& channel)
{
    constexpr double INDEX_MARGIN = 0.01;
    std::span<Image_Colour> entries = image.colour_map;
    if (!accept(Token_Id::All)) {
        // The margin absorbs rounding in a computed index: 2.9999 becomes 3.0099 and still selects
        // entry 3.
        const int index = to_integer(Parse_Float() + INDEX_MARGIN);
        if (!image.colour_mapped())
            Keyword_Not_Here_Error(channel.keyword, "non color-mapped image");
        if (index < 0 || index >= std::ssize(entries))
            Fatal_Error("%s color register value out of range.", channel.heading);
        // Narrowed to one entry, the span lets the loop below serve a single index as well as
        // `all`.
        entries = entries.subspan(index, 1);
        optional_comma();
    }
    const auto value = to_integer<std::uint16_t>(Parse_Float() * 255);
    for (Image_Colour& entry : entries)
        entry.*channel.field = value;
}

// Both keywords arrive as a colour keyword, and `Function_Id` tells them apart. Another colour
// word, such as `red`, has been consumed by then and is an error.
bool parse_transparency_item(Image& image)
{
    if (!accept(Token_Id::Colour_Keyword))
        return false;
    switch (current_token().Function_Id) {
    case Token_Id::Filter: parse_palette_change(image, {&Image_Colour::filter, "filter", "FILTER"}); return true;
    case Token_Id::Transmit:
        parse_palette_change(image, {&Image_Colour::transmit, "transmit", "TRANSMIT"});
        return true;
    default: Expected_Text_Error("filter or transmit");
    }
}

} // namespace

Shared<Image> Parse_Image_File(Image_Usage allowed)
{
    auto image = Create_Image();
    image->allowed_types = allowed;
    // Old scenes may write vectors or numbers before the file type. Peeking leaves the file type
    // unread, so `<1, -1, 0> gif` loses the vector with a warning and goes on at `gif`.
    while (allowed.has(OLD_STYLE_NUMBERS) && starts_expression(peek_token())) {
        Scene_Warning(1.5, "Old style orientation vector or map type not supported.  Ignoring value.");
        Parse_Vector();
    }

    if (accept(Token_Id::Pattern))
        parse_pigment_image(*image);
    else
        parse_named_image(*image);
    // The test comes after the picture is read and applies to rendered pictures too.
    if (!allowed.has(image->file_type))
        Fatal_Error("File type not supported here.");
    return image;
}

void Parse_Image_Map(Pigment& pigment)
{
    Image& image = open_picture_block(pigment, Pattern_Type::Bitmap);
    while (parse_transparency_item(image) || parse_picture_item(image)) {
    }
    expect_close_brace();
    // Worked out last, because the `filter` and `transmit` items in the block can change whether
    // the picture lets light through.
    pigment.Flags.set(HAS_FILTER_FLAG, is_see_through(image));
}

void Parse_Bump_Map(Tnormal& tnormal)
{
    Image& image = open_picture_block(tnormal, Pattern_Type::Bitmap);
    // `bump_size` is tried on each turn, so it may stand before, between or after the other
    // modifiers.
    for (;;)
        if (accept(Token_Id::Bump_Size))
            tnormal.Amount = Parse_Float();
        else if (!parse_picture_item(image))
            break;
    expect_close_brace();
}

void Parse_Image_Pattern(TPattern& pattern)
{
    Image& image = open_picture_block(pattern, Pattern_Type::Image_Pattern);
    // `use_alpha` is accepted only in this block. It sets the same field as `use_color` and
    // `use_index`, so the last of them written wins.
    for (;;)
        if (accept(Token_Id::Use_Alpha))
            image.use_colour = Image_Use::Alpha;
        else if (!parse_picture_item(image))
            break;
    expect_close_brace();
}

// Reads no braces, since the caller goes on with the rest of the block. Only the mapping modifiers
// are taken, so `use_index` is left for the caller to meet.
void parse_material_image(TPattern& pattern)
{
    const Shared<Image> image = Parse_Image_File(MATERIAL_MAP_USAGE);
    while (parse_mapping_item(*image)) {
    }
    set_pattern_type(pattern, Pattern_Type::Bitmap, image);
}

} // namespace halcyra
