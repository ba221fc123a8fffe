// The file that the rendered picture goes to, row by row.
//
// A new picture:    Open(New), Write_Line for each row, Close.
// A continued one:  Open(Continue), Read_Line until the rows end, Close; Open(Append), Write_Line for each row, Close.
#pragma once

#include "core/byte_reader.h"
#include "core/colour.h"
#include "core/library_files.h"
#include "core/owners.h"
#include "platform/host/files.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace halcyra {

enum class Open_Mode { Continue, New, Append };
/// What reading a row back gives. A file that ends inside a row was cut short while that row was being written, by a
/// trace that was stopped there: the rows before it are whole.
enum class Read_Result { Row, End, Cut_Short, Damaged };

/// The gamma that a PNG file declares: the display's for a picture, 1 for a height field.
enum class File_Gamma { Display, Linear };

struct Output_Format;

/// The size of a continued picture and the corner at which its trace began; a file that does not record the corner
/// began at the window's.
struct Picture_Window {
    int width, height;
    std::optional<int> first_column = {}, first_line = {};
};

using Output_Bytes = Tracked_Vector<std::uint8_t, "output file buffer">;

struct Output_File_Handle {
    explicit Output_File_Handle(const Output_Format& kind) : format(kind) {}

    /// A new file takes its size and form from the options; a continued one keeps its own, in `width`, `height` and
    /// the run state's `continued`.
    /// With a buffer size of 0 every row reaches the file as soon as it is written.
    [[nodiscard]] bool Open(const std::string& name, int buffer_bytes, Open_Mode open_mode);

    /// Appends a row of at least `width` colours, with channels from 0 to 1. Failure is fatal.
    void Write_Line(std::span<const Colour> row);

    /// Reads row number `next_row` of a continued file and counts it. At the end `row` is left as it was.
    Read_Result Read_Line(std::span<Colour> row);

    /// Finishes the file, if one is open. Failure is fatal.
    void Close();

    /// The red, green and blue that Read_Line gives back for a colour that Write_Line wrote.
    Colour colour_read_back(const Colour& colour) const;

    /// Where the picture goes, as messages name it.
    std::string target() const;

    const Output_Format& format;
    File_Gamma gamma = File_Gamma::Display;

    std::string file_name;
    Open_Mode mode = Open_Mode::New;
    int width = 0, height = 0;
    int next_row = 0;                ///< once a continued file has been read back, the first row that it lacks
    std::optional<int> first_column; ///< where the trace of a continued file began, if its format records that
    std::optional<int> first_line;   ///< likewise
    std::optional<std::uint64_t> unfinished_row_at; ///< where the whole rows of a continued file end, if a row follows

    File file;                   ///< null for standard output
    std::FILE* stream = nullptr; ///< null while closed
    std::size_t buffer_size = 0;
    Output_Bytes buffer; ///< whole rows that have not reached the file yet

    File_Bytes earlier_file;              ///< the file being continued, while it is read back
    std::optional<Byte_Reader> read_back; ///< the place reached in it
};

Owned<Output_File_Handle> Get_Targa_File_Handle();
Owned<Output_File_Handle> Get_PNG_File_Handle();
Owned<Output_File_Handle> Get_PPM_File_Handle();

/// The window of the picture in the file `name` that a continued trace would take up, if it can be continued.
std::optional<Picture_Window> continued_window(const Output_File_Handle& handle, const std::string& name);

/// The run's output file, from the moment its format is chosen.
inline Owned<Output_File_Handle> output_handle;

} // namespace halcyra
