// TrueType font files: the tables that place glyphs and lead from a character to its glyph.
#pragma once

#include "core/byte_reader.h"
#include "core/library_files.h"
#include "shapes/glyph_outline.h"

#include <source_location>

namespace halcyra {

/// In font units, like all measures here.
struct Horizontal_Metrics {
    std::uint16_t advanceWidth;
    std::int16_t lsb; ///< the left side bearing
};

struct Kern_Pair {
    std::uint16_t left, right;
    std::int16_t value;
};

struct Kern_Table {
    std::uint16_t coverage;
    Tracked_Vector<Kern_Pair, "Kern Pairs"> pairs; ///< sorted by `left`
};

struct FontFileInfo {
    std::string fileName; ///< under which it was found
    File_Bytes bytes;
    std::size_t cmapOffset = 0, glyfOffset = 0;
    std::uint16_t numGlyphs = 0;
    std::uint16_t unitsPerEm = 0;
    Tracked_Vector<std::uint32_t, "ttf"> locaTable; ///< where each glyph begins in glyf, and where the last one ends
    Tracked_Vector<Horizontal_Metrics, "ttf"> hmtxTable;
    Tracked_Vector<Kern_Table, "ProcessKernTable"> kernTables;
    Tracked_Vector<Shared<Glyph_Outline>, "ttf"> glyphCache;

    /// Glyph 0, which stands for a missing character, in place of an index that the font does not have.
    std::uint16_t known_glyph(std::uint16_t index) const { return index < numGlyphs ? index : 0; }
};

/// Reads a font's bytes from an offset on. The error for a file that ends too soon names the line that made the reader.
class Font_Reader : public Byte_Reader {
public:
    Font_Reader(const FontFileInfo& font, std::size_t start,
                std::source_location place = std::source_location::current());
    Font_Reader(const Font_Reader&) = delete;
    Font_Reader& operator=(const Font_Reader&) = delete;

    /// Bytes that are not needed but must be there, counted in 16-bit words.
    void skip_words(std::size_t count) { skip(2 * count); }

private:
    std::string error;
};

/// The font of that name, which is read once and then stays until Free_Font_Cache.
FontFileInfo& Read_Font_File(const std::string& name);
void Free_Font_Cache();

[[noreturn]] void invalid_font_data(const FontFileInfo& font);

/// The glyph index of a character; 0 when the font has none.
std::uint16_t Map_Char_Code(const FontFileInfo& font, char32_t code);

/// The outline of a character, which the font keeps for the next time. A missing character is warned about.
Shared<Glyph_Outline> Find_Glyph(FontFileInfo& font, char32_t code);

} // namespace halcyra
