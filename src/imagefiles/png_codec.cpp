/*
 * Connects libpng to bytes in memory: reading draws on a Byte_Reader, writing appends to an
 * Output_Bytes, and an error leaves by a long jump that PNG_Codec::attempt turns into false. Each
 * constructor makes libpng's two structures and then registers the caller's object by address, so
 * that object must outlive the codec.
 */
#include "imagefiles/png_codec.h"

#include "core/messages.h"
#include "imagefiles/output_format.h"

#include <algorithm>

namespace halcyra {
namespace {

// A structure whose messages are shown has an error pointer.

[[noreturn]] void png_error_handler(png_structp png, png_const_charp message)
{
    if (png_get_error_ptr(png))
        Fatal_Message("libpng: %s\n", message);
    // Lands in the setjmp of the latest attempt, so a libpng call that can fail belongs inside
    // one.
    png_longjmp(png, 1);
}

void png_warning_handler(png_structp png, png_const_charp message)
{
    if (png_get_error_ptr(png))
        Warning_Message(0, "libpng: %s\n", message);
}

void read_bytes(png_structp png, png_bytep data, std::size_t count)
{
    Byte_Reader& file = *static_cast<Byte_Reader*>(png_get_io_ptr(png));
    // A file that ends early thus fails as damaged data does, through attempt.
    if (file.remaining() < count)
        png_error(png, "Read Error");
    std::ranges::copy(file.bytes(count), data);
}

void write_bytes(png_structp png, png_bytep data, std::size_t count)
{
    append(*static_cast<Output_Bytes*>(png_get_io_ptr(png)), {data, count});
}

png_infop create_info(png_structp png)
{
    const png_infop info = png_create_info_struct(png);
    if (!info)
        Fatal_Error("Error allocating PNG data structures");
    return info;
}

} // namespace

PNG_Reader::PNG_Reader(Byte_Reader& file, PNG_Messages messages)
{
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, messages == PNG_Messages::Shown ? this : nullptr,
                                 png_error_handler, png_warning_handler);
    info = create_info(png);
    png_set_read_fn(png, &file, read_bytes);
}

PNG_Writer::PNG_Writer(Output_Bytes& file)
{
    png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, png_error_handler, png_warning_handler);
    info = create_info(png);
    // With a null flush function libpng would take the Output_Bytes for a FILE and flush that.
    png_set_write_fn(png, &file, write_bytes, [](png_structp) {});
}

} // namespace halcyra
