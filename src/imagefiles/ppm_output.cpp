// Binary PPM output.
#include "core/text.h"
#include "imagefiles/output_format.h"
#include "imagefiles/portable_map_header.h"

namespace halcyra {
namespace {

constexpr int MAXIMUM = 255;
constexpr std::size_t PIXEL_SIZE = 3;
constexpr int WIDEST_ON_TRUST = 65535;

bool Write_PPM_Header(Output_File_Handle& handle)
{
    // For 640 by 480 this gives P6, 640 480 and 255 on three lines. The last line feed is the
    // single blank that read_portable_map_header skips before the pixels.
    const std::string header = formatted("P6\n%d %d\n%d\n", handle.width, handle.height, MAXIMUM);
    handle.buffer.assign(header.begin(), header.end());
    return true;
}

void Write_PPM_Line(Output_File_Handle& handle, std::span<const Colour> row)
{
    std::uint8_t* next = extend(handle.buffer, row.size() * PIXEL_SIZE);
    for (const Colour& colour : row) {
        const Image_Pixel pixel = output_pixel(colour);
        *next++ = pixel.red;
        *next++ = pixel.green;
        *next++ = pixel.blue;
    }
}

/// A file that has not one row to show for a vast width is not believed: its rows would take all memory.
bool is_credible(int width, const Byte_Reader& rows)
{
    // Dividing what remains, instead of multiplying the width, cannot overflow: a width of 70000
    // needs 210000 bytes. Up to the limit, a file passes even without a row.
    return width <= WIDEST_ON_TRUST || rows.remaining() / PIXEL_SIZE >= static_cast<std::size_t>(width);
}

/// The file records no window: its rows and columns begin where the options' window does.
std::optional<Picture_Window> PPM_Window(Byte_Reader& file)
{
    const Portable_Map_Header header = read_portable_map_header(file);
    // Read_PPM_Line takes each byte as a channel without scaling, so only a maximum of 255 will
    // do.
    if (header.kind == BINARY_PPM && header.maximum == MAXIMUM && header.complete && is_credible(header.width, file))
        return Picture_Window{header.width, header.height};
    return std::nullopt;
}

bool Continue_PPM_File(Output_File_Handle& handle)
{
    if (!load_earlier_file(handle))
        return false;
    // Reading the window also moves read_back past the header, to where Read_PPM_Line takes up the
    // first row.
    const auto window = PPM_Window(*handle.read_back);
    return window && adopt_window(handle, *window);
}

Read_Result Read_PPM_Line(Output_File_Handle& handle, std::span<Colour> row)
{
    Byte_Reader& file = *handle.read_back;
    // Rows of 100 pixels take 300 bytes: with 299 left the row is cut short, with none left the
    // file ended between rows. Nothing is consumed in either case.
    if (file.remaining() < row.size() * PIXEL_SIZE)
        return file.at_end() ? Read_Result::End : Read_Result::Cut_Short;
    for (Colour& colour : row)
        colour = {channel_of(file.u8()), channel_of(file.u8()), channel_of(file.u8())};
    return Read_Result::Row;
}

constexpr Output_Format PPM_Format{
    .name = "PPM",
    .Write_Header = Write_PPM_Header,
    .Write_Line = Write_PPM_Line,
    .Continue = Continue_PPM_File,
    .Window = PPM_Window,
    .Read_Line = Read_PPM_Line,
    .Reopen = reopen_for_appending,
};

} // namespace

Owned<Output_File_Handle> Get_PPM_File_Handle()
{
    return tracked_new<Output_File_Handle>("PPM file handle", PPM_Format);
}

} // namespace halcyra
