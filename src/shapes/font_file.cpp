/*
 * Loads each TrueType font once and finds the glyph for a character code. Read_Font_File resolves
 * a name to a path and returns the cached font, or reads the whole file and has read_tables parse
 * it. The order there matters: head tells how wide the loca offsets are, maxp how many glyphs loca
 * and hmtx cover, and hhea how many widths are stored. Map_Char_Code parses the character map anew
 * from the kept bytes on each call. References to fonts last until Free_Font_Cache.
 */
#include "shapes/font_file.h"

#include "core/text.h"

#include <map>

namespace halcyra {
namespace {

constexpr int MAX_TABLES = 40;
constexpr std::uint32_t HEAD_MAGIC_NUMBER = 0x5F0F3CF5;
constexpr int LEAST_UNITS_PER_EM = 16, MOST_UNITS_PER_EM = 16384;

// Holds owning pointers, so a font stays in place when the vector grows and references to it
// remain valid.
Tracked_Vector<Owned<FontFileInfo>, "FontFileInfo"> Font_Cache;

/// The offset of each table by its tag; 0 for one that is missing.
using Table_Directory = std::map<std::string, std::size_t>;

Table_Directory read_directory(const FontFileInfo& font)
{
    // Starts after the four-byte version; the three words after the count are hints for a binary
    // search.
    Font_Reader in(font, 4);
    const int numTables = in.u16_be();
    in.skip_words(3);
    if (numTables > MAX_TABLES)
        Warning_Message(0, "More than 40 (%d) TTF Tables in %s - some info may be lost!", numTables,
                        font.fileName.c_str());

    Table_Directory tables;
    // Entries after the fortieth are dropped. If a required table is among them, the check below
    // ends the load.
    for (int i = 0; i < std::min(numTables, MAX_TABLES); ++i) {
        if (in.remaining() < 4)
            Fatal_Error("Error reading TrueType font file table tag\n");
        const auto tag = in.bytes(4);
        in.skip_words(2); // the checksum
        tables[std::string(tag.begin(), tag.end())] = in.u32_be();
        in.skip_words(2); // the length
    }
    // The lookup adds an absent tag with offset 0, so absent tables and those with offset 0 are
    // treated alike.
    for (const char* required : {"cmap", "glyf", "head", "loca", "hhea", "hmtx", "maxp"})
        if (tables[required] == 0)
            Fatal_Error("Invalid TrueType font headers in %s\n", font.fileName.c_str());
    return tables;
}

/// True when the offsets of the loca table are long.
bool Read_Head_Table(FontFileInfo& font, std::size_t offset)
{
    // In the head table the magic number is at byte 12, unitsPerEm at 18 and indexToLocFormat at
    // 50; the skips lead from one to the next.
    Font_Reader in(font, offset + 12);
    const std::uint32_t magicNumber = in.u32_be();
    in.skip_words(1);
    font.unitsPerEm = in.u16_be();
    in.skip_words(15); // dates, the font's box and style hints
    const std::uint16_t indexToLocFormat = in.u16_be();
    in.skip_words(1);

    if (magicNumber != HEAD_MAGIC_NUMBER)
        Fatal_Error("Error reading TrueType font %s.  Bad magic number (0x%8X)\n", font.fileName.c_str(), magicNumber);
    if (indexToLocFormat > 1 || font.unitsPerEm < LEAST_UNITS_PER_EM || font.unitsPerEm > MOST_UNITS_PER_EM)
        invalid_font_data(font);
    return indexToLocFormat == 1;
}

/// A count that no font can do without.
std::uint16_t read_count(const FontFileInfo& font, std::size_t offset)
{
    const std::uint16_t count = Font_Reader(font, offset).u16_be();
    if (count == 0)
        invalid_font_data(font);
    return count;
}

void Read_Loca_Table(FontFileInfo& font, std::size_t offset, bool long_offsets)
{
    Font_Reader in(font, offset);
    // Reads one entry more than there are glyphs, since a glyph ends where the next one starts.
    // Short offsets are stored halved: 50 means byte 100.
    for (int i = 0; i <= font.numGlyphs; ++i)
        font.locaTable.push_back(long_offsets ? in.u32_be() : 2U * in.u16_be());
}

/// The glyphs after the first `numberOfHMetrics` all have the last width that was given.
void Read_Hmtx_Table(FontFileInfo& font, std::size_t offset, int numberOfHMetrics)
{
    Font_Reader in(font, offset);
    std::uint16_t advanceWidth = 0;
    // With 5 glyphs and 3 widths, glyphs 3 and 4 reuse the width of glyph 2 and read only their
    // own side bearing.
    for (int i = 0; i < font.numGlyphs; ++i) {
        if (i < numberOfHMetrics)
            advanceWidth = in.u16_be();
        font.hmtxTable.push_back({advanceWidth, in.s16_be()});
    }
}

/// Only subtables of format 0 list pairs. Their length field overflows in large fonts, so the pairs' count is used.
void ProcessKernTable(FontFileInfo& font, std::size_t offset)
{
    constexpr int SUBTABLE_HEADER_SIZE = 6;
    Font_Reader in(font, offset + 2);
    for (int nTables = in.u16_be(); nTables > 0; --nTables) {
        in.skip_words(1);
        const int length = in.u16_be();
        Kern_Table table{in.u16_be(), {}};
        // The high byte of the coverage is the format: 0x0001 is format 0 and is read, 0x0200 is
        // format 2 and is skipped.
        if (table.coverage >> 8 != 0) {
            // The length includes the six header bytes already read; the max keeps a smaller
            // length from giving a negative skip.
            in.skip(std::max(length - SUBTABLE_HEADER_SIZE, 0));
            continue;
        }
        const int nPairs = in.u16_be();
        in.skip_words(3);
        // Items in braces are evaluated left to right, so the reads follow the order in the file:
        // left glyph, right glyph, adjustment.
        for (int i = 0; i < nPairs; ++i)
            table.pairs.push_back({in.u16_be(), in.u16_be(), in.s16_be()});
        font.kernTables.push_back(std::move(table));
    }
}

void read_tables(FontFileInfo& font)
{
    Table_Directory tables = read_directory(font);
    font.cmapOffset = tables["cmap"];
    font.glyfOffset = tables["glyf"];
    const bool long_offsets = Read_Head_Table(font, tables["head"]);
    font.numGlyphs = read_count(font, tables["maxp"] + 4);
    Read_Loca_Table(font, tables["loca"], long_offsets);
    // A count of 0 is refused, as there would be no width to repeat.
    Read_Hmtx_Table(font, tables["hmtx"], read_count(font, tables["hhea"] + 34));
    if (tables["kern"] != 0)
        ProcessKernTable(font, tables["kern"]);
}

// The subtables of the character map. Each gets the offset of what follows its header.

/// A byte for each of 256 codes.
std::uint16_t Map_Format0_Code(const FontFileInfo& font, std::size_t offset, char32_t code)
{
    return code < 256 ? Font_Reader(font, offset + code).u8() : 0;
}

/// Segments of consecutive codes, in four arrays. A segment adds a delta to the code, or to an entry of a fifth array.
std::uint16_t Map_Format4_Code(const FontFileInfo& font, std::size_t offset, char32_t code)
{
    Font_Reader in(font, offset);
    const auto word_at = [&](std::size_t position) {
        in.seek(position);
        return in.u16_be();
    };
    // The word holds twice the number of segments, which is the size of each array in bytes.
    // Clearing the lowest bit lets the steps of 2 below land exactly on the end.
    const std::size_t array_size = in.u16_be() & ~1U;
    // Four words precede the end codes, and a padding word follows them. For 3 segments the arrays
    // start 8, 16, 22 and 28 bytes after offset.
    const std::size_t endCount = offset + 8, startCount = endCount + array_size + 2;
    const std::size_t idDelta = startCount + array_size, idRangeOffset = idDelta + array_size;

    std::size_t segment = 0;
    // The segments are sorted by end code, so the first that ends at or after the code is the only
    // one that can hold it.
    while (segment < array_size && word_at(endCount + segment) < code)
        segment += 2;
    if (segment == array_size || word_at(startCount + segment) > code)
        return 0;

    const std::size_t into_segment = code - word_at(startCount + segment);
    const std::uint16_t range_offset = word_at(idRangeOffset + segment);
    // A range offset counts bytes from its own place in the array, hence the position of that word
    // in the sum.
    const char32_t entry =
        range_offset == 0 ? code : word_at(idRangeOffset + segment + range_offset + 2 * into_segment);
    // An entry of 0 means no glyph, so it must not get the delta.
    if (range_offset != 0 && entry == 0)
        return 0;
    // The sum is meant to wrap at 16 bits: code 65 with delta 65500 gives 65565, which becomes
    // glyph 29.
    return static_cast<std::uint16_t>(entry + word_at(idDelta + segment));
}

/// Symbol fonts keep their characters on a private page.
std::uint16_t map_format4_code_or_symbol(const FontFileInfo& font, std::size_t offset, char32_t code)
{
    constexpr char32_t SYMBOL_PAGE = 0xF000;
    const std::uint16_t glyph = Map_Format4_Code(font, offset, code);
    // A code such as 0x41 that has no glyph is tried again as 0xF041.
    return glyph == 0 && code < 256 ? Map_Format4_Code(font, offset, SYMBOL_PAGE + code) : glyph;
}

/// A word for each code of one range.
std::uint16_t Map_Format6_Code(const FontFileInfo& font, std::size_t offset, char32_t code)
{
    Font_Reader in(font, offset);
    const char32_t firstCode = in.u16_be();
    const char32_t entryCount = in.u16_be();
    // The sum is formed in 32 bits, so a range that reaches the top of the 16-bit codes does not
    // wrap.
    if (code < firstCode || code >= firstCode + entryCount)
        return 0;
    in.skip_words(code - firstCode);
    return in.u16_be();
}

struct Character_Map_Format {
    std::uint16_t number;
    std::uint16_t (*map)(const FontFileInfo&, std::size_t offset, char32_t code);
};

constexpr Character_Map_Format CHARACTER_MAP_FORMATS[]{
    {0, Map_Format0_Code},
    {4, map_format4_code_or_symbol},
    {6, Map_Format6_Code},
};

} // namespace

Font_Reader::Font_Reader(const FontFileInfo& font, std::size_t start, std::source_location place)
    : Byte_Reader(font.bytes, ""), error(formatted("Error reading TrueType font file at line %u, %s\n", place.line(),
                                                   std::string(split_directory(place.file_name()).file).c_str()))
{
    // The base is built before the member that holds the message, so the text is handed over here,
    // ahead of the first seek.
    on_error(error.c_str());
    seek(start);
}

FontFileInfo& Read_Font_File(const std::string& name)
{
    const auto found = Open_Library_File(name, {".ttf", ".TTF"}, If_Missing::Report);
    if (!found)
        Fatal_Error("Can't open font file.\n");
    // Compares resolved paths, so different names that lead to the same path share one font.
    for (const auto& font : Font_Cache)
        if (font->fileName == found->path)
            return *font;

    FontFileInfo& font = *Font_Cache.emplace_back(tracked_new<FontFileInfo>("FontFileInfo"));
    font.fileName = found->path;
    font.bytes = read_to_end(*found->file, found->path);
    read_tables(font);
    return font;
}

void Free_Font_Cache()
{
    // Assigning an empty vector gives up the storage too, which clear() would keep.
    Font_Cache = decltype(Font_Cache)();
}

void invalid_font_data(const FontFileInfo& font)
{
    Fatal_Error("Invalid TrueType font data in %s\n", font.fileName.c_str());
}

std::uint16_t Map_Char_Code(const FontFileInfo& font, char32_t code)
{
    constexpr std::uint16_t WINDOWS_PLATFORM = 3;
    Font_Reader in(font, font.cmapOffset + 2);
    for (int subtables = in.u16_be(); subtables > 0; --subtables) {
        const std::uint16_t platformID = in.u16_be();
        in.skip_words(1); // any encoding will do
        // Subtable offsets count from the start of the character map.
        const std::size_t offset = font.cmapOffset + in.u32_be();
        if (platformID != WINDOWS_PLATFORM)
            continue;
        const std::uint16_t format = Font_Reader(font, offset).u16_be();
        // The first Windows subtable in a listed format decides, even if it has no glyph for the
        // code. The 6 bytes skipped are its format, length and language.
        for (const auto& [number, map] : CHARACTER_MAP_FORMATS)
            if (number == format)
                return font.known_glyph(map(font, offset + 6, code));
    }
    return 0;
}

} // namespace halcyra
