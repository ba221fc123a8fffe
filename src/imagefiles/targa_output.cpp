// True-colour Targa output, plain or run-length encoded, of 24 or 32 bits a pixel.
#include "core/run_state.h"
#include "imagefiles/output_format.h"
#include "imagefiles/targa_format.h"

#include <algorithm>

namespace halcyra {
namespace {

constexpr int ALPHA_BITS = 8;

/// A continued file keeps the form that it was begun in; a new one takes the options'.
bool run_length_encoded()
{
    return run_state.continued.type.value_or(run_state.picture.type) == 'c';
}

// The header, the line writer and the line reader each ask this and run_length_encoded anew, so
// the answers must not change within one file or its rows would no longer match its header.
bool has_alpha()
{
    return run_state.continued.alpha.value_or(run_state.picture.alpha);
}

std::size_t pixel_size(bool alpha)
{
    return alpha ? 4 : 3;
}

bool Write_Targa_Header(Output_File_Handle& handle)
{
    Output_Bytes& header = handle.buffer;
    const std::uint8_t type = TARGA_TRUE_COLOUR | (run_length_encoded() ? TARGA_RUN_LENGTH : 0);
    header = {0, 0, type, 0, 0, 0, 0, 0}; // no ID and no colour map
    for (const int word : {run_state.picture.first_column, run_state.picture.first_line, handle.width, handle.height}) {
        // Low byte first, as u16_le reads it: 640 is written as 0x80, 0x02. These eight bytes, the
        // eight before and the two after make up TARGA_HEADER_SIZE.
        header.push_back(static_cast<std::uint8_t>(word));
        header.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    const bool alpha = has_alpha();
    header.push_back(static_cast<std::uint8_t>(8 * pixel_size(alpha)));
    header.push_back(TARGA_TOP_DOWN | (alpha ? ALPHA_BITS : 0));
    return true;
}

void write_targa_pixels(Output_Bytes& bytes, std::span<const Colour> colours, bool alpha)
{
    std::uint8_t* next = extend(bytes, colours.size() * pixel_size(alpha));
    for (const Colour& colour : colours) {
        const Image_Pixel pixel = output_pixel(colour);
        *next++ = pixel.blue;
        *next++ = pixel.green;
        *next++ = pixel.red;
        // The file stores opacity, the opposite of transmit: a transmit of 0.25 gives
        // sample_8(0.75). read_targa_pixel turns it back.
        if (alpha)
            *next++ = sample_8(1.0 - colour.transmit);
    }
}

// Compares the colours before output_pixel turns them into bytes, so two that would give the same
// bytes can still count as unlike. That costs space but changes no pixel.
bool same_pixel(const Colour& a, const Colour& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.transmit == b.transmit;
}

/// The packet at the head of what is left of a row.
Targa_Packet first_packet(std::span<const Colour> colours)
{
    const std::size_t limit = std::min(colours.size(), Targa_Packet::LONGEST);
    // The row must not be empty. A lone last pixel counts as a run of one, so the second pixel is
    // looked at only when there is one.
    const bool is_run = limit == 1 || same_pixel(colours[0], colours[1]);
    std::size_t length = 1;
    // Goes on while neighbours are alike, or unlike, as the first two were. For A B B it stops at
    // length 2, having met the pair, and the return gives one back: A goes out as it is and B B
    // becomes the next packet.
    while (length < limit && same_pixel(colours[length - 1], colours[length]) == is_run)
        ++length;
    // Unlike pixels that ended at a pair leave both of the pair to the run.
    return {!is_run && length < limit ? length - 1 : length, is_run};
}

void Write_Targa_Line(Output_File_Handle& handle, std::span<const Colour> row)
{
    const bool alpha = has_alpha();
    if (!run_length_encoded())
        return write_targa_pixels(handle.buffer, row, alpha);

    // Packets end with the row, which Read_Targa_Line insists on. In 24 bits A A B becomes 0x81
    // and A, then 0x80 and B: 8 bytes instead of 9.
    while (!row.empty()) {
        const Targa_Packet packet = first_packet(row);
        handle.buffer.push_back(packet.byte());
        write_targa_pixels(handle.buffer, row.first(packet.stored_pixels()), alpha);
        row = row.subspan(packet.length);
    }
}

/// The header of a file of true colour, plain or run-length encoded, as this format writes them.
std::optional<Targa_Header> continuable_header(Byte_Reader& file)
{
    if (file.remaining() < TARGA_HEADER_SIZE)
        return std::nullopt;
    const Targa_Header header = read_targa_header(file);
    if ((header.type & ~TARGA_RUN_LENGTH) != TARGA_TRUE_COLOUR || (header.pixel_bits != 24 && header.pixel_bits != 32))
        return std::nullopt;
    return header;
}

Picture_Window window_of(const Targa_Header& header)
{
    return {header.width, header.height, header.x_origin, header.y_origin};
}

std::optional<Picture_Window> Targa_Window(Byte_Reader& file)
{
    const auto header = continuable_header(file);
    return header ? std::optional(window_of(*header)) : std::nullopt;
}

bool Continue_Targa_File(Output_File_Handle& handle)
{
    if (!load_earlier_file(handle))
        return false;
    const auto header = continuable_header(*handle.read_back);
    if (!header || !adopt_window(handle, window_of(*header)))
        return false;
    // Set only once the window is adopted; from here on run_length_encoded and has_alpha answer
    // with the file's form instead of the options'.
    run_state.continued = {.bits_per_colour = {},
                           .alpha = header->pixel_bits == 32,
                           .grey = {},
                           .type = header->type & TARGA_RUN_LENGTH ? 'c' : 't'};
    return true;
}

Colour read_targa_pixel(Byte_Reader& file, bool alpha)
{
    const auto bytes = file.bytes(pixel_size(alpha));
    return {channel_of(bytes[2]), channel_of(bytes[1]), channel_of(bytes[0]), 0,
            alpha ? channel_of(255 - bytes[3]) : 0};
}

Read_Result Read_Targa_Line(Output_File_Handle& handle, std::span<Colour> row)
{
    Byte_Reader& file = *handle.read_back;
    if (file.at_end())
        return Read_Result::End;

    const bool run_length = run_length_encoded(), alpha = has_alpha();
    while (!row.empty()) {
        if (file.at_end())
            return Read_Result::Cut_Short;
        // A plain row is treated as one packet of unlike pixels that fills the row, so both forms
        // share this loop.
        const Targa_Packet packet = run_length ? Targa_Packet::from_byte(file.u8()) : Targa_Packet{row.size(), false};
        if (packet.length > row.size())
            return Read_Result::Damaged;
        if (file.remaining() < packet.stored_pixels() * pixel_size(alpha))
            return Read_Result::Cut_Short;
        // For a run only the first pixel is read and the others copy row[0], which is that pixel
        // because row is advanced past each packet.
        for (std::size_t i = 0; i < packet.length; ++i)
            row[i] = i < packet.stored_pixels() ? read_targa_pixel(file, alpha) : row[0];
        row = row.subspan(packet.length);
    }
    return Read_Result::Row;
}

constexpr Output_Format Targa_Format{
    .name = "TGA",
    .Write_Header = Write_Targa_Header,
    .Write_Line = Write_Targa_Line,
    .Continue = Continue_Targa_File,
    .Window = Targa_Window,
    .Read_Line = Read_Targa_Line,
    .Reopen = reopen_for_appending,
};

} // namespace

Owned<Output_File_Handle> Get_Targa_File_Handle()
{
    return tracked_new<Output_File_Handle>("TGA file handle", Targa_Format);
}

} // namespace halcyra
