// PNG output: grey or colour, with or without alpha, of 5 to 16 significant bits a sample.
//
// Compressed data cannot be appended to. So the rows of a continued file are encoded anew while they are read back, and
// the copy then takes the file's place in one step: at no moment would an interruption lose a row.
#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "imagefiles/output_format.h"
#include "imagefiles/png_row_encoder.h"

#include <algorithm>
#include <array>
#include <optional>

namespace halcyra {
namespace {

constexpr int FEWEST_BITS = 5, MOST_BITS = 16;
constexpr int ROWS_PER_DOT = 32;

// Every flush ends a data chunk and costs the compressor its run, so rows are flushed in groups. A trace that is killed
// loses the rows since the last flush, and a continued one traces them again.
constexpr std::size_t FEWEST_BUFFERED_ROWS = 5;
constexpr int FEWEST_ROWS_PER_FLUSH = 10;
constexpr int PIXELS_PER_FLUSH = 6400;

struct Pixel_Layout {
    int bits = 8; ///< the significant ones of a sample
    bool grey = false, alpha = false;

    std::size_t sample_size() const { return bits > 8 ? 2 : 1; }
    std::size_t colour_samples() const { return grey ? 1 : 3; }
    std::size_t pixel_size() const { return (colour_samples() + alpha) * sample_size(); }
};

struct PNG_Output {
    Pixel_Layout layout;
    Tracked_Vector<std::uint8_t, "PNG write row buffer"> samples; ///< of one row
    int flush_interval = 1;                                       ///< rows
    std::optional<PNG_Row_Encoder> encoder;
    std::optional<PNG_Reader> decoder; ///< during the read-back
};

PNG_Output state;

int flush_interval(const Output_File_Handle& handle)
{
    const std::size_t row_size = state.samples.size();
    if (handle.buffer_size > FEWEST_BUFFERED_ROWS * row_size)
        return static_cast<int>(handle.buffer_size / row_size);
    return std::max(FEWEST_ROWS_PER_FLUSH, PIXELS_PER_FLUSH / handle.width);
}

/// To be called when the header stands in the handle's buffer.
void start_encoder(Output_File_Handle& handle, const Pixel_Layout& layout)
{
    state.layout = layout;
    state.samples.resize(handle.width * layout.pixel_size());
    state.flush_interval = flush_interval(handle);
    state.encoder.emplace(handle.buffer, state.samples.size(), layout.pixel_size(), handle.height);
}

void release_encoder()
{
    state.encoder.reset();
    state.samples = decltype(state.samples)();
}

void describe_picture(const PNG_Writer& writer, const Output_File_Handle& handle, const Pixel_Layout& layout)
{
    const int colour_type = (layout.grey ? 0 : PNG_COLOR_MASK_COLOR) | (layout.alpha ? PNG_COLOR_MASK_ALPHA : 0);
    png_set_IHDR(writer.png, writer.info, handle.width, handle.height, 8 * static_cast<int>(layout.sample_size()),
                 colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

    const auto bits = static_cast<png_byte>(layout.bits);
    const png_color_8 significant_bits{bits, bits, bits, bits, bits};
    png_set_sBIT(writer.png, writer.info, &significant_bits);

    const double gamma = handle.gamma == File_Gamma::Display ? 1 / options.display_gamma : 1;
    png_set_gAMA(writer.png, writer.info, gamma);

    if (run_state.picture.first_column != 0 || run_state.picture.first_line != 0)
        png_set_oFFs(writer.png, writer.info, run_state.picture.first_column, run_state.picture.first_line,
                     PNG_OFFSET_PIXEL);
}

bool Write_PNG_Header(Output_File_Handle& handle)
{
    const Pixel_Layout layout{std::clamp(run_state.picture.bits_per_colour, FEWEST_BITS, MOST_BITS),
                              run_state.picture.grey, run_state.picture.alpha};
    PNG_Writer writer(handle.buffer);
    const bool written = writer.attempt([&] {
        describe_picture(writer, handle, layout);
        png_write_info(writer.png, writer.info);
    });
    if (written)
        start_encoder(handle, layout);
    return written;
}

/// Stores the samples of a row. The bits below the significant ones repeat the highest, so that full strength stays
/// full; in the colour samples of two bytes they are 0.
class Sample_Writer {
public:
    Sample_Writer(std::uint8_t* start, int significant_bits) : next(start), bits(significant_bits) {}

    void colour(double channel)
    {
        if (bits <= 8)
            put_8(sample_8(channel));
        else
            put_16(significant(sample_16(channel), 16));
    }

    void alpha(double transmit)
    {
        if (bits <= 8)
            put_8(0xFF - sample_8(transmit));
        else
            put_16(widened(0xFFFF - sample_16(transmit), 16));
    }

private:
    unsigned significant(unsigned sample, int depth) const { return sample >> (depth - bits) << (depth - bits); }
    unsigned widened(unsigned sample, int depth) const { return significant(sample, depth) | sample >> bits; }

    void put_8(unsigned sample) { *next++ = static_cast<std::uint8_t>(widened(sample, 8)); }
    void put_16(unsigned sample)
    {
        *next++ = static_cast<std::uint8_t>(sample >> 8);
        *next++ = static_cast<std::uint8_t>(sample);
    }

    std::uint8_t* next;
    int bits;
};

void write_pixel(Sample_Writer& samples, const Colour& colour, const Pixel_Layout& layout)
{
    if (layout.grey) {
        samples.colour(output_grey(colour));
    } else {
        samples.colour(colour.red);
        samples.colour(colour.green);
        samples.colour(colour.blue);
    }
    if (layout.alpha)
        samples.alpha(colour.transmit);
}

void Write_PNG_Line(Output_File_Handle&, std::span<const Colour> row)
{
    const Pixel_Layout layout = state.layout;
    Sample_Writer samples(state.samples.data(), layout.bits);
    for (const Colour& colour : row)
        write_pixel(samples, colour, layout);

    state.encoder->add_row(state.samples);
    if (state.encoder->unflushed_rows() >= state.flush_interval)
        state.encoder->flush();
}

/// Whether the file may be written, as appending to it would need; opening it so changes nothing.
bool may_be_written(const std::string& name)
{
    return open_file(name, "r+b") != nullptr;
}

/// The name under which a file is set aside.
std::string temporary_name()
{
    return run_state.output_path + options.scene_name + ".tpn";
}

/// A trace that survives only as the temporary file gets its own name back.
void recover_temporary_file(const std::string& name)
{
    const std::string temporary = temporary_name();
    if (!open_file(temporary, "rb"))
        return;
    if (open_file(name, "rb")) {
        Fatal_Message("\nBoth original and temporary PNG files exist after an interrupted trace.\n");
        Fatal_Error("Please delete either %s or %s (preferrably the smaller).\n", name.c_str(), temporary.c_str());
    }
    if (!rename_file(temporary, name))
        Fatal_Error("\nError opening temporary PNG file for continuing trace.\n");
}

bool can_be_continued(const PNG_Reader& decoder)
{
    return !(decoder.colour_type() & PNG_COLOR_MASK_PALETTE) && decoder.bit_depth() >= 8
        && png_get_interlace_type(decoder.png, decoder.info) == PNG_INTERLACE_NONE;
}

Picture_Window window_of(const PNG_Reader& decoder)
{
    return {decoder.width(), decoder.height(), png_get_x_offset_pixels(decoder.png, decoder.info),
            png_get_y_offset_pixels(decoder.png, decoder.info)};
}

Pixel_Layout layout_of(const PNG_Reader& decoder)
{
    Pixel_Layout layout{decoder.bit_depth(), !decoder.has_colour(), decoder.has_alpha()};
    png_color_8p significant = nullptr;
    if (png_get_sBIT(decoder.png, decoder.info, &significant)) {
        const int fewest = layout.bits == 8 ? FEWEST_BITS : 9;
        layout.bits = std::clamp<int>(layout.grey ? significant->gray : significant->red, fewest, layout.bits);
    }
    return layout;
}

void adopt_layout(const Pixel_Layout& layout)
{
    run_state.continued = {.bits_per_colour = layout.bits, .alpha = layout.alpha, .grey = layout.grey, .type = {}};
}

std::optional<Picture_Window> PNG_Window(Byte_Reader& file)
{
    PNG_Reader decoder(file, PNG_Messages::Silent);
    if (decoder.attempt([&] { png_read_info(decoder.png, decoder.info); }) && can_be_continued(decoder))
        return window_of(decoder);
    return std::nullopt;
}

bool Continue_PNG_File(Output_File_Handle& handle)
{
    recover_temporary_file(handle.file_name);
    if (!load_earlier_file(handle) || handle.earlier_file.empty())
        return false;

    PNG_Reader& decoder = state.decoder.emplace(*handle.read_back, PNG_Messages::Silent);
    if (!decoder.attempt([&] { png_read_info(decoder.png, decoder.info); }) || !can_be_continued(decoder)
        || !adopt_window(handle, window_of(decoder))) {
        // A new file is about to take its name. One that may not be written stays, and the new one fails to open.
        if (may_be_written(handle.file_name) && !rename_file(handle.file_name, temporary_name()))
            Fatal_Error("\nError making temporary PNG file for continuing trace.\n");
        return false;
    }

    // The header is all that stands before the first data chunk, whose head the decoder has just read.
    const std::size_t header_size = handle.read_back->position() - PNG_CHUNK_HEAD_SIZE;
    handle.buffer.clear();
    append(handle.buffer, std::span(handle.earlier_file).first(header_size));
    start_encoder(handle, layout_of(decoder));
    adopt_layout(state.layout);
    return true;
}

/// The colour of a pixel, from the high bytes of its samples.
Colour decode_pixel(const std::uint8_t* pixel, const Pixel_Layout& layout)
{
    const auto sample = [&](std::size_t index) { return pixel[index * layout.sample_size()]; };
    const auto channel = [&](std::size_t index) { return channel_of(sample(layout.grey ? 0 : index)); };
    return {channel(0), channel(1), channel(2), 0,
            layout.alpha ? channel_of(255 - sample(layout.colour_samples())) : 0};
}

Colour Read_Back_PNG(const Colour& colour)
{
    std::array<std::uint8_t, 8> pixel{};
    Sample_Writer samples(pixel.data(), state.layout.bits);
    write_pixel(samples, colour, state.layout);
    return decode_pixel(pixel.data(), state.layout);
}

/// The rows end at the first that cannot be decoded, for whatever reason.
Read_Result Read_PNG_Line(Output_File_Handle& handle, std::span<Colour> row)
{
    PNG_Reader& decoder = *state.decoder;
    if (!decoder.attempt([&] { png_read_row(decoder.png, state.samples.data(), nullptr); })) {
        Status_Message("\n");
        return Read_Result::End;
    }
    state.encoder->add_row(state.samples);

    if (handle.next_row > 0 && handle.next_row % ROWS_PER_DOT == 0)
        Status_Message(".");
    for (std::size_t x = 0; x < row.size(); ++x)
        row[x] = decode_pixel(&state.samples[x * state.layout.pixel_size()], state.layout);
    return Read_Result::Row;
}

/// The copy takes the place of the file itself, with its permissions, and not of a link to it.
File Reopen_PNG_File(Output_File_Handle& handle)
{
    state.encoder->flush();
    const std::string file_name = linked_path(handle.file_name);
    if (!may_be_written(file_name))
        return nullptr;
    const std::string copy_name = file_name + ".copy.tpn";
    File copy = open_file(copy_name, "wb");
    if (!copy)
        return nullptr;
    if (write_buffer(handle.buffer, *copy) && take_permissions(*copy, file_name) && close_file(std::move(copy))
        && rename_file(copy_name, file_name))
        return reopen_for_appending(handle);
    remove_file(copy_name);
    return nullptr;
}

void Close_PNG_File(Output_File_Handle& handle)
{
    state.decoder.reset();
    if (handle.mode == Open_Mode::Continue || !state.encoder)
        return;
    state.encoder->finish();
    release_encoder();
}

constexpr Output_Format PNG_Format{
    .name = "PNG",
    .Write_Header = Write_PNG_Header,
    .Write_Line = Write_PNG_Line,
    .Continue = Continue_PNG_File,
    .Window = PNG_Window,
    .Read_Line = Read_PNG_Line,
    .Reopen = Reopen_PNG_File,
    .Close = Close_PNG_File,
    .close_error = "Error writing PNG file.",
    .Read_Back = Read_Back_PNG,
};

} // namespace

Owned<Output_File_Handle> Get_PNG_File_Handle()
{
    return tracked_new<Output_File_Handle>("PNG file handle", PNG_Format);
}

} // namespace halcyra
