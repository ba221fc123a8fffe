// What the PC's two screens show: character cells and pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace halcyra {

/// A cell as it lies in text memory.
struct Cell {
    char character = ' ';       ///< of the PC's character set
    std::uint8_t attribute = 7; ///< foreground colour + 16 × background colour

    bool operator==(const Cell&) const = default;
};

struct Cell_Position {
    int column = 0, row = 0;

    bool operator==(const Cell_Position&) const = default;
};

struct Text_Screen {
    static constexpr int COLUMNS = 80, ROWS = 25;

    std::array<std::array<Cell, COLUMNS>, ROWS> rows;
    Cell_Position cursor; ///< off the screen when hidden
};

/// Red, green and blue, each 0..255.
using Screen_Colour = std::array<std::uint8_t, 3>;

/// A colour as 00RRGGBBh, the form that window systems take without conversion.
using Screen_Pixel = std::uint32_t;

/// The graphics screen, or a band of its rows.
struct Screen_Picture {
    int width = 0, height = 0; ///< of the whole screen
    int first_row = 0;
    std::vector<Screen_Pixel> pixels;

    int row_count() const { return width == 0 ? 0 : static_cast<int>(pixels.size()) / width; }

    Screen_Colour at(int x, int y) const
    {
        const Screen_Pixel pixel = pixels.at((y - first_row) * width + x);
        const auto byte = [&](int position) { return static_cast<std::uint8_t>(pixel >> position); };
        return {byte(16), byte(8), byte(0)};
    }
};

} // namespace halcyra
