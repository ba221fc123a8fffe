// libpng's structures, tied to bytes in memory and to the message streams.
#pragma once

#include "core/byte_reader.h"
#include "imagefiles/output_file.h"

#include <png.h>

#include <csetjmp>

namespace halcyra {

struct PNG_Codec {
    png_structp png = nullptr;
    png_infop info = nullptr;

    PNG_Codec() = default;
    PNG_Codec(const PNG_Codec&) = delete;
    PNG_Codec& operator=(const PNG_Codec&) = delete;

    /// Runs calls of libpng; false when one of them failed. The failure comes back by a long jump, so `steps` must hold
    /// nothing that has a destructor.
    template <class Steps>
    [[nodiscard]] bool attempt(Steps steps)
    {
        if (setjmp(png_jmpbuf(png)))
            return false;
        steps();
        return true;
    }
};

enum class PNG_Messages { Silent, Shown };

struct PNG_Reader : PNG_Codec {
    PNG_Reader(Byte_Reader& file, PNG_Messages messages);
    ~PNG_Reader() { png_destroy_read_struct(&png, &info, nullptr); }

    int bit_depth() const { return png_get_bit_depth(png, info); }
    int colour_type() const { return png_get_color_type(png, info); }
    bool has_colour() const { return colour_type() & PNG_COLOR_MASK_COLOR; }
    bool has_alpha() const { return colour_type() & PNG_COLOR_MASK_ALPHA; }
    int width() const { return static_cast<int>(png_get_image_width(png, info)); }
    int height() const { return static_cast<int>(png_get_image_height(png, info)); }
    std::size_t row_size() const { return png_get_rowbytes(png, info); }
};

struct PNG_Writer : PNG_Codec {
    explicit PNG_Writer(Output_Bytes& file);
    ~PNG_Writer() { png_destroy_write_struct(&png, &info); }
};

/// The length and the name, which stand before a chunk's data.
constexpr std::size_t PNG_CHUNK_HEAD_SIZE = 8;

} // namespace halcyra
