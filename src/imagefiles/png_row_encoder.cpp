/*
 * Filters each row, deflates it and gathers the result until a data chunk is due, which libpng
 * then appends to the file's bytes. One deflate stream runs through all the data chunks, so a
 * chunk may end anywhere. Once the file is finished, further calls write nothing.
 */
#include "imagefiles/png_row_encoder.h"

#include "core/messages.h"
#include "imagefiles/output_format.h"

#include <algorithm>
#include <cstdlib>

namespace halcyra {
namespace {

constexpr int COMPRESSION_LEVEL = 3; // a quick one: the trace waits for every row
constexpr std::size_t OUTPUT_STEP = 4096;
constexpr std::size_t CHUNK_SIZE = 1 << 20; // at which a chunk is ended although no flush is due

/// Of a sample's three neighbours, the one nearest to left + above − corner.
int paeth_prediction(int left, int above, int corner)
{
    // With left 10, above 20 and corner 12 the target is 18; the distances are 8, 2 and 6, so
    // above is chosen. Ties go to left, then above, as a PNG decoder resolves them.
    const int from_left = std::abs(above - corner);
    const int from_above = std::abs(left - corner);
    const int from_corner = std::abs(left + above - 2 * corner);
    return from_left <= std::min(from_above, from_corner) ? left : from_above <= from_corner ? above : corner;
}

} // namespace

PNG_Row_Encoder::PNG_Row_Encoder(Output_Bytes& file, std::size_t row_size, std::size_t pixel_size, int height)
    : writer(file), bytes_per_pixel(pixel_size), rows_left(height), previous(row_size), filtered(1 + row_size)
{
    if (deflateInit(&deflater, COMPRESSION_LEVEL) != Z_OK)
        Fatal_Error("Error allocating PNG data structures");
    // Set once, since add_row rewrites only the bytes behind it.
    filtered[0] = PNG_FILTER_VALUE_PAETH;
    // A decoder knows that the header is complete only when it meets a data chunk.
    flush();
}

void PNG_Row_Encoder::add_row(std::span<const std::uint8_t> samples)
{
    if (finished)
        return;

    const std::size_t step = bytes_per_pixel;
    const std::span<const std::uint8_t> above = previous;
    const std::span<std::uint8_t> residues = std::span(filtered).subspan(1);
    // The first pixel has no left neighbour; with left and corner 0 the prediction is simply
    // above. Differences wrap modulo 256, so 3 − 5 is stored as 254.
    for (std::size_t i = 0; i < step; ++i)
        residues[i] = static_cast<std::uint8_t>(samples[i] - above[i]);
    for (std::size_t i = step; i < samples.size(); ++i)
        residues[i] =
            static_cast<std::uint8_t>(samples[i] - paeth_prediction(samples[i - step], above[i], above[i - step]));
    // Only now may the row replace the previous one, which `above` still views.
    std::ranges::copy(samples, previous.begin());

    compress(filtered, Z_NO_FLUSH);
    ++rows_since_flush;
    if (--rows_left == 0)
        finish();
    else if (compressed.size() >= CHUNK_SIZE)
        write_chunk("IDAT");
}

void PNG_Row_Encoder::flush()
{
    // Reset even when add_row has just finished the file, so that unflushed_rows drops to 0.
    rows_since_flush = 0;
    if (finished)
        return;
    compress({}, Z_SYNC_FLUSH);
    // A second flush with no row in between yields no bytes, and no empty chunk is written.
    if (!compressed.empty())
        write_chunk("IDAT");
}

void PNG_Row_Encoder::finish()
{
    if (std::exchange(finished, true))
        return;
    compress({}, Z_FINISH);
    write_chunk("IDAT");
    write_chunk("IEND");
}

void PNG_Row_Encoder::compress(std::span<std::uint8_t> bytes, int flush_mode)
{
    deflater.next_in = bytes.data();
    deflater.avail_in = static_cast<uInt>(bytes.size());
    // A completely filled step may mean that more output waits: 10000 bytes take rounds of 4096,
    // 4096 and 1808.
    do {
        deflater.next_out = extend(compressed, OUTPUT_STEP);
        deflater.avail_out = OUTPUT_STEP;
        deflate(&deflater, flush_mode);
        compressed.resize(compressed.size() - deflater.avail_out);
    } while (deflater.avail_out == 0);
}

void PNG_Row_Encoder::write_chunk(const char* name)
{
    const auto chunk_name = reinterpret_cast<png_const_bytep>(name);
    if (!writer.attempt([&] { png_write_chunk(writer.png, chunk_name, compressed.data(), compressed.size()); }))
        Fatal_Error("Error writing PNG file.");
    // finish relies on this, as IEND must carry no data.
    compressed.clear();
}

} // namespace halcyra
