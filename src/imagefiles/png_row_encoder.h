#pragma once

#include "imagefiles/png_codec.h"

#include <zlib.h>

namespace halcyra {

/// Compresses rows of samples into the data chunks of a PNG file whose header stands in `file` already. libpng's own
/// row writer will not do: it can neither give up a single row at once nor end a picture that lacks rows.
class PNG_Row_Encoder {
public:
    PNG_Row_Encoder(Output_Bytes& file, std::size_t row_size, std::size_t pixel_size, int height);
    ~PNG_Row_Encoder() { deflateEnd(&deflater); }

    /// The picture's last row also finishes the file.
    void add_row(std::span<const std::uint8_t> samples);

    /// Makes all rows so far readable from the file as it stands.
    void flush();

    /// Ends the file after the rows so far. Nothing is added from then on.
    void finish();

    int unflushed_rows() const { return rows_since_flush; }

private:
    using Row = Tracked_Vector<std::uint8_t, "PNG write row buffer">;

    void compress(std::span<std::uint8_t> bytes, int flush_mode);
    void write_chunk(const char* name);

    PNG_Writer writer;
    z_stream deflater{};
    std::size_t bytes_per_pixel;
    int rows_left;
    int rows_since_flush = 0;
    bool finished = false;
    Row previous, filtered;
    Output_Bytes compressed; ///< the data of the next chunk
};

} // namespace halcyra
