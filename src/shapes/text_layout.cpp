/*
 * Sets a string as a CSG union of glyphs, measured in ems. A pen walks the decoded characters;
 * kerning sums the font's kern tables for two neighbours and shifts only the later glyph. Empty
 * text skips the loop and leaves the union without children. The bounding box is computed last,
 * once the children are in place and reversed.
 */
#include "shapes/text_layout.h"

#include "core/scene_settings.h"
#include "core/string_encodings.h"
#include "shapes/font_file.h"
#include "shapes/glyph.h"

namespace halcyra {
namespace {

enum Kern_Coverage : std::uint16_t { HORIZONTAL = 0x1, MINIMUM = 0x2, CROSS_STREAM = 0x4, OVERRIDE = 0x8 };

constexpr std::int16_t RESET_CROSS_STREAM = -32768;

// The early exit needs pairs sorted by left glyph; those with the same left may stand in any
// order.
const Kern_Pair* find_pair(const Kern_Table& table, std::uint16_t left, std::uint16_t right)
{
    for (const Kern_Pair& pair : table.pairs) {
        if (pair.left > left)
            break;
        if (pair.left == left && pair.right == right)
            return &pair;
    }
    return nullptr;
}

/// How far, in ems, the right glyph of a pair moves along the line and across it.
Vector kerning(const FontFileInfo& font, std::uint16_t left, std::uint16_t right)
{
    struct Shift {
        std::int16_t amount;
        int minimum;
    } along{0, -font.unitsPerEm}, across = along;

    // Table order matters: an override table replaces the sum so far, while later ones add to it
    // again.
    for (const Kern_Table& table : font.kernTables) {
        const Kern_Pair* const pair = table.coverage & HORIZONTAL ? find_pair(table, left, right) : nullptr;
        if (!pair)
            continue;
        Shift& shift = table.coverage & CROSS_STREAM ? across : along;
        if (table.coverage & MINIMUM)
            shift.minimum = pair->value;
        else if (table.coverage & CROSS_STREAM && pair->value == RESET_CROSS_STREAM)
            shift.amount = 0;
        else
            shift.amount = static_cast<std::int16_t>(pair->value + (table.coverage & OVERRIDE ? 0 : shift.amount));
    }
    // Limits apply after all tables: amounts -80 and -50 with a minimum of -100 give -100, or -0.1
    // em at 1000 units.
    return Vector{std::max<double>(along.amount, along.minimum), std::max<double>(across.amount, across.minimum), 0}
    / font.unitsPerEm;
}

} // namespace

Owned<CSG> Compute_TrueType_Text(const std::string& font_name, const std::string& text, double thickness,
                                 const Vector& offset)
{
    FontFileInfo& font = Read_Font_File(font_name);
    const double em = font.unitsPerEm;
    auto glyphs = Create_CSG_Union();
    Vector pen;
    std::optional<std::uint16_t> previous;
    for (const char32_t code : Decode_String(text, scene_settings.string_encoding)) {
        const Shared<Glyph_Outline> outline = Find_Glyph(font, code);
        const auto [advanceWidth, lsb] = font.hmtxTable[outline->metricsIndex];
        // This cancels the bearing added below: with lsb 100 and em 1000, -0.1 + 0.1 leaves only
        // -lower.u.
        if (!previous)
            pen.x = -lsb / em; // the first glyph's left edge is the origin

        // Kerning moves this glyph alone, not the pen.
        const Vector kern = previous ? kerning(font, *previous, outline->metricsIndex) : Vector{};
        auto glyph = Create_Glyph(outline, thickness, pen + kern + Vector{lsb / em - outline->lower.u, 0, 0});
        // The flag must be set before the move empties the pointer.
        glyph->Type.set(CHILD_OBJECT);
        glyphs->Children.push_back(std::move(glyph));

        pen += Vector{advanceWidth / em, 0, 0} + offset;
        previous = outline->glyphIndex;
    }
    std::ranges::reverse(glyphs->Children);
    Compute_CSG_BBox(*glyphs);
    return glyphs;
}

} // namespace halcyra
