// What an output format supplies to the handle, and what all formats share. A format only turns rows into bytes in the
// handle's buffer, and bytes back into rows; the handle moves the bytes.
#pragma once

#include "core/numbers.h"
#include "core/run_state.h"
#include "imagefiles/image.h"
#include "imagefiles/output_file.h"

namespace halcyra {

struct Output_Format {
    const char* name;

    /// False for a picture that the format cannot hold.
    bool (*Write_Header)(Output_File_Handle&);
    void (*Write_Line)(Output_File_Handle&, std::span<const Colour>);

    /// Loads the file to be continued and adopts its header. False leaves the handle's size and form as they were.
    bool (*Continue)(Output_File_Handle&);
    /// The window of a file that Continue would take up; none for one that it would refuse.
    std::optional<Picture_Window> (*Window)(Byte_Reader&);
    Read_Result (*Read_Line)(Output_File_Handle&, std::span<Colour>);

    /// Opens the file that has been read back for the rows that it lacks; null on failure.
    File (*Reopen)(Output_File_Handle&);

    // For a format with an encoder of its own.
    void (*Close)(Output_File_Handle&) = nullptr;
    const char* close_error = nullptr;
    /// For a format whose pixels are other than output_pixel makes them.
    Colour (*Read_Back)(const Colour&) = nullptr;
};

/// Loads the handle's file for the read-back. False when there is none.
bool load_earlier_file(Output_File_Handle& handle);

/// Gives the handle the window's size and corner. False, and nothing is changed, when no picture can have it.
bool adopt_window(Output_File_Handle& handle, const Picture_Window& window);

File reopen_for_appending(Output_File_Handle& handle);

/// Empties the buffer into the file, in one write. False on failure.
[[nodiscard]] bool write_buffer(Output_Bytes& buffer, std::FILE& file);

inline void append(Output_Bytes& bytes, std::span<const std::uint8_t> more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

/// Lengthens the bytes by `count` and gives the first of the new ones.
inline std::uint8_t* extend(Output_Bytes& bytes, std::size_t count)
{
    bytes.resize(bytes.size() + count);
    return bytes.data() + (bytes.size() - count);
}

inline std::uint8_t sample_8(double channel)
{
    return static_cast<std::uint8_t>(to_integer(255 * channel));
}

inline std::uint16_t sample_16(double channel)
{
    return static_cast<std::uint16_t>(to_integer(65535 * channel));
}

inline float channel_of(int sample)
{
    return static_cast<float>(sample / 255.0);
}

/// Whole weights, since 0.3 + 0.59 + 0.11 falls short of 1 in binary and white would not be white.
inline double output_grey(const Colour& colour)
{
    return (30.0 * colour.red + 59.0 * colour.green + 11.0 * colour.blue) / 100;
}

/// The red, green and blue bytes of a Targa or PPM pixel, which hold 16-bit grey as a height field expects it.
inline Image_Pixel output_pixel(const Colour& colour)
{
    if (run_state.picture.grey)
        return grey_16_pixel(sample_16(output_grey(colour)));
    return {sample_8(colour.red), sample_8(colour.green), sample_8(colour.blue)};
}

} // namespace halcyra
