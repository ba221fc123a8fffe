/*
 * Writes the rows of a picture to a file or to standard output, and picks up a picture whose trace
 * was interrupted. The work that depends on the file type goes through the functions in `format`;
 * the code here looks after the stream, the buffer and failures. Rows gather in the buffer and
 * leave it only whole, so that the file ends between two rows after each successful write. To
 * continue a picture, Open lets the format take up the earlier file, Read_Line returns its
 * finished rows, and an Open in append mode then attaches the file for the rest.
 */
#include "imagefiles/output_file.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "imagefiles/output_format.h"

#include <algorithm>

namespace halcyra {
namespace {

/// A picture that has a size, with its corner inside it.
bool is_sound(const Picture_Window& window)
{
    // A missing corner counts as 0. One equal to the size still passes: in a width of 320, column
    // 320 is accepted and 321 is not.
    const auto is_inside = [](int first, int size) { return size > 0 && first >= 0 && first <= size; };
    return is_inside(window.first_column.value_or(0), window.width)
        && is_inside(window.first_line.value_or(0), window.height);
}

/// Lets go of the stream and all memory, so that a later Close finds nothing to do. False when data was lost.
bool release(Output_File_Handle& handle)
{
    handle.stream = nullptr;
    handle.buffer = Output_Bytes();
    // Standard output has no `file`, so it is let go without being closed.
    return !handle.file || close_file(std::move(handle.file));
}

[[noreturn]] void write_failed(Output_File_Handle& handle)
{
    const std::string target = handle.target();
    // When Close reports the failure, this is the second call for the same handle, so a format's
    // Close has to bear being called twice.
    if (handle.format.Close)
        handle.format.Close(handle);
    release(handle);
    Fatal_Error("Error writing %s output data to %s.\n", handle.format.name, target.c_str());
}

/// What a full disk has cut short is taken back, so that the trace can be continued once there is room.
bool write_whole_rows(Output_File_Handle& handle)
{
    // There is no size for standard output, and then nothing is cut back. If a file of 3000 bytes
    // takes only 500 of a 1200-byte buffer, it returns to 3000, where the last whole row ended.
    const auto size_before = handle.file ? file_size(*handle.file) : std::nullopt;
    const bool written = write_buffer(handle.buffer, *handle.stream);
    if (!written && size_before)
        truncate_file(*handle.file, *size_before);
    return written;
}

void flush(Output_File_Handle& handle)
{
    if (!write_whole_rows(handle))
        write_failed(handle);
}

bool attach(Output_File_Handle& handle, File file)
{
    handle.file = std::move(file);
    // The buffering of a stream can be set only before its first use, hence directly after
    // opening. A file that did not open gives a null stream and the result false.
    handle.stream = handle.file.get();
    // The library's own buffer would cut rows in two, and a file that ends inside a row cannot be continued.
    return handle.stream && std::setvbuf(handle.stream, nullptr, _IONBF, 0) == 0;
}

bool open_new(Output_File_Handle& handle)
{
    handle.width = run_state.picture.width;
    handle.height = run_state.picture.height;
    handle.first_column.reset();
    handle.first_line.reset();
    handle.buffer.clear();
    // Comes before the file is opened, because "wb" empties an existing one: if the format
    // refuses, that file stays as it was.
    if (!handle.format.Write_Header(handle))
        return false;

    if (options.Output_To_Stdout)
        handle.stream = stdout;
    else if (!attach(handle, open_file(handle.file_name, "wb")))
        return false;
    // The header goes out at once, whatever the size of the buffer.
    flush(handle);
    return true;
}

bool open_to_continue(Output_File_Handle& handle)
{
    if (options.Output_To_Stdout || !handle.format.Continue(handle)) {
        Status_Message("\n");
        return false;
    }
    Status_Message("\nResuming interrupted trace from %s", handle.file_name.c_str());
    return true;
}

} // namespace

bool Output_File_Handle::Open(const std::string& name, int buffer_bytes, Open_Mode open_mode)
{
    file_name = name;
    mode = open_mode;
    // Returns ahead of the resets below, because the place of an unfinished row, noted while
    // reading back, is still needed to cut the file there.
    if (mode == Open_Mode::Append)
        return attach(*this, format.Reopen(*this));
    run_state.continued = {};
    unfinished_row_at.reset();

    // With a size of 0, each row is flushed as soon as it is written.
    buffer_size = options.Output_To_Stdout ? 0 : std::max(buffer_bytes, 0);
    return mode == Open_Mode::New ? open_new(*this) : open_to_continue(*this);
}

void Output_File_Handle::Write_Line(std::span<const Colour> row)
{
    format.Write_Line(*this, row.first(width));
    // Tested only after a whole row, so the buffer may outgrow its size: with 1000 bytes and rows
    // of 300, it is flushed at 1200.
    if (buffer.size() >= buffer_size)
        flush(*this);
}

Read_Result Output_File_Handle::Read_Line(std::span<Colour> row)
{
    // Noted before the format reads, since after a row that is cut short the position no longer
    // tells where it began.
    const std::size_t row_begins = read_back ? read_back->position() : 0;
    const Read_Result result = next_row < height ? format.Read_Line(*this, row.first(width)) : Read_Result::End;
    if (result == Read_Result::Row)
        ++next_row;
    // What a stopped trace had not finished writing is traced again, in place of the part that the file holds.
    if (result != Read_Result::Cut_Short)
        return result;
    unfinished_row_at = row_begins;
    std::ranges::fill(row.first(width), Colour{});
    return Read_Result::End;
}

std::string Output_File_Handle::target() const
{
    return options.Output_To_Stdout ? "standard output" : file_name;
}

Colour Output_File_Handle::colour_read_back(const Colour& colour) const
{
    // A format that does not keep eight bits per channel brings its own conversion. For the
    // others, the colour goes through an 8-bit pixel and back, with the loss that this brings.
    if (format.Read_Back)
        return format.Read_Back(colour);
    const Image_Pixel pixel = output_pixel(colour);
    return {channel_of(pixel.red), channel_of(pixel.green), channel_of(pixel.blue)};
}

void Output_File_Handle::Close()
{
    // Runs while the buffer can still be written, so that anything the format adds to it goes out
    // below. It is called even when there is no stream.
    if (format.Close)
        format.Close(*this);
    // The reader goes before the bytes that it reads from.
    read_back.reset();
    earlier_file = File_Bytes();
    if (!stream)
        return;

    const bool written = write_whole_rows(*this);
    // release stands first so that the file is closed even when writing has failed.
    if (release(*this) && written)
        return;
    if (format.close_error)
        Fatal_Error("%s", format.close_error);
    write_failed(*this);
}

std::optional<Picture_Window> continued_window(const Output_File_Handle& handle, const std::string& name)
{
    const File file = open_file(name, "rb");
    if (!file || !file_size(*file))
        return std::nullopt;
    const File_Bytes content = read_to_end(*file, name);
    Byte_Reader reader(content, "Error reading aborted data file.\n");
    const auto window = handle.format.Window(reader);
    return window && is_sound(*window) ? window : std::nullopt;
}

bool load_earlier_file(Output_File_Handle& handle)
{
    const File file = open_file(handle.file_name, "rb");
    if (!file || !file_size(*file))
        return false;
    // The bytes are kept in the handle because `read_back` goes on reading from them after this
    // returns.
    handle.earlier_file = read_to_end(*file, handle.file_name);
    handle.read_back.emplace(handle.earlier_file, "Error reading aborted data file.\n");
    return true;
}

bool adopt_window(Output_File_Handle& handle, const Picture_Window& window)
{
    if (!is_sound(window))
        return false;
    handle.width = window.width;
    handle.height = window.height;
    handle.first_column = window.first_column;
    handle.first_line = window.first_line;
    handle.next_row = window.first_line.value_or(0);
    return true;
}

File reopen_for_appending(Output_File_Handle& handle)
{
    File file = open_file(handle.file_name, "ab");
    // Appending writes at the end of the file, so the part of a row must be cut off first for the
    // newly traced row to take its place.
    if (file && handle.unfinished_row_at && !truncate_file(*file, *handle.unfinished_row_at))
        return {};
    return file;
}

bool write_buffer(Output_Bytes& buffer, std::FILE& file)
{
    const bool written = buffer.empty() || std::fwrite(buffer.data(), 1, buffer.size(), &file) == buffer.size();
    // Emptied even after a failure, so that a later Close does not write the same rows again.
    buffer.clear();
    // The flush comes first in the condition, so it is done even when the write fell short.
    return std::fflush(&file) == 0 && written;
}

} // namespace halcyra
