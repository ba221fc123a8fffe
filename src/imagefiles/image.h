// A picture in memory: an image map, a bump map, a material map or the heights of a height field.
#pragma once

#include "core/bit_set.h"
#include "core/owners.h"
#include "core/vector.h"

#include <cstddef>
#include <cstdint>

namespace halcyra {

/// The type of an image's file, and what a statement accepts and wants of its image.
enum Image_Bit : std::uint32_t {
    NO_FILE = 0,
    GIF_FILE = 0x1,
    POT_FILE = 0x2, ///< a GIF with the high bytes of 16-bit values in its left half and the low bytes in its right
    SYS_FILE = 0x4,
    IFF_FILE = 0x8,
    TGA_FILE = 0x10,
    OLD_STYLE_NUMBERS = 0x20, ///< obsolete numbers may stand before the file type
    PGM_FILE = 0x40,
    PPM_FILE = 0x80,
    PNG_FILE = 0x100,
    GAMMA_CORRECTED_USE = 0x400, ///< a PNG's gamma is applied
    HEIGHT_FIELD_USE = 0x800,    ///< a PNG's 16-bit grey is kept whole
};

using Image_Usage = Bit_Set<Image_Bit>;

/// The scene gives these two by number; a number without a name acts as the first.
enum class Map_Type : int { Planar = 0, Spherical = 1, Cylindrical = 2, Torus = 5, UV = 8 };
enum class Interpolation : int { None = 0, Bilinear = 2, Normalised_Distance = 4 };

/// What a pixel contributes to a pattern or a bump map.
enum class Image_Use { Index, Colour, Alpha };

/// An entry of a colour map; 255 is full strength.
struct Image_Colour {
    std::uint16_t red = 0, green = 0, blue = 0, filter = 0, transmit = 0;
};

/// A true-colour pixel. Sixteen-bit grey has its high byte in red and its low byte in green.
struct Image_Pixel {
    std::uint8_t red = 0, green = 0, blue = 0, transmit = 0;

    constexpr bool operator==(const Image_Pixel&) const = default;
};

constexpr Image_Pixel grey_16_pixel(unsigned grey)
{
    return {static_cast<std::uint8_t>(grey >> 8), static_cast<std::uint8_t>(grey)};
}

/// Pixels lie row after row from the top: in `indices` when there is a colour map, else in `pixels`.
struct Image {
    Map_Type map_type = Map_Type::Planar;
    Interpolation interpolation = Interpolation::None;
    Image_Use use_colour = Image_Use::Index;
    bool once = false;

    Image_Bit file_type = NO_FILE;
    Image_Usage allowed_types;

    float width = 0, height = 0; ///< the scale of the mapping
    int pixel_width = 0, pixel_height = 0;
    Tracked_Vector<Image_Colour, "image color map"> colour_map;
    Tracked_Vector<std::uint8_t, "image"> indices; ///< each lies within the colour map
    Tracked_Vector<Image_Pixel, "image"> pixels;
    bool has_transmit = false; ///< the true-colour pixels came with an alpha channel; without one, transmit is 0

    void set_size(int columns, int rows)
    {
        pixel_width = columns;
        pixel_height = rows;
        width = static_cast<float>(columns);
        height = static_cast<float>(rows);
    }

    bool colour_mapped() const { return !colour_map.empty(); }
    std::size_t pixel_count() const { return place(0, pixel_height); }
    std::size_t place(int column, int row) const { return static_cast<std::size_t>(row) * pixel_width + column; }
    std::uint8_t index_at(int column, int row) const { return indices[place(column, row)]; }
    const Image_Pixel& pixel_at(int column, int row) const { return pixels[place(column, row)]; }
};

inline Shared<Image> Create_Image()
{
    return tracked_share<Image>("image file");
}

} // namespace halcyra
