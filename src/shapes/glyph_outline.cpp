// Reading outlines from a font's glyf table.
#include "shapes/glyph_outline.h"

#include "shapes/font_file.h"

#include <algorithm>
#include <span>

namespace halcyra {
namespace {

enum Point_Flag : std::uint8_t {
    ON_CURVE = 0x1,
    X_IS_BYTE = 0x2,
    Y_IS_BYTE = 0x4,
    REPEATED = 0x8,
    // Has two meanings: the sign of a one-byte step, or, without X_IS_BYTE, that the coordinate
    // stays the same and no bytes are stored. The flag for y works alike.
    X_SAME_OR_POSITIVE = 0x10,
    Y_SAME_OR_POSITIVE = 0x20,
};

enum Component_Flag : std::uint16_t {
    ARGUMENTS_ARE_WORDS = 0x1,
    ARGUMENTS_ARE_OFFSETS = 0x2,
    ONE_SCALE = 0x8,
    MORE_COMPONENTS = 0x20,
    TWO_SCALES = 0x40,
    TWO_BY_TWO = 0x80,
    USE_MY_METRICS = 0x200,
};

// Far beyond any sound font. They stop composites that name themselves or multiply without end.
constexpr int MAX_NESTING = 16;
// Counted over the whole character, since the nesting limit alone is not enough: two components at
// each of 16 levels would already make 65536 glyphs at the bottom.
constexpr int MAX_COMPONENTS = 1024;
constexpr std::size_t MAX_POINTS = 65535;

struct Glyph_Point {
    UV_Vect at; ///< in font units
    std::uint8_t flags;

    bool on_curve() const { return (flags & ON_CURVE) != 0; }
};

struct Glyph_Points {
    Tracked_Vector<Glyph_Point, "ttf"> points;
    Tracked_Vector<std::size_t, "ttf"> contour_ends; ///< one past each contour's last point
    UV_Vect lower, upper;
    std::uint16_t metricsIndex = 0;
};

/// Where a component goes: its x and y axes, and its origin.
struct Placement {
    UV_Vect x_axis{1, 0}, y_axis{0, 1}, origin;
};

// A signed 16-bit fraction from −2 to just under 2: 8192 gives 0.5.
double read_f2dot14(Font_Reader& in)
{
    return in.s16_be() / 16384.0;
}

Placement read_placement(Font_Reader& in, std::uint16_t flags)
{
    const auto argument = [&]() -> double {
        return flags & ARGUMENTS_ARE_WORDS ? in.s16_be() : static_cast<std::int8_t>(in.u8());
    };
    // Braces evaluate from left to right, so x is read before y; the pairs below rely on this too.
    // A byte argument is signed: 0xFB is −5.
    Placement placement{.origin = {argument(), argument()}};
    if (flags & ONE_SCALE) {
        placement.x_axis.u = placement.y_axis.v = read_f2dot14(in);
    } else if (flags & TWO_SCALES) {
        placement.x_axis.u = read_f2dot14(in);
        placement.y_axis.v = read_f2dot14(in);
    } else if (flags & TWO_BY_TWO) {
        placement.x_axis = {read_f2dot14(in), read_f2dot14(in)};
        placement.y_axis = {read_f2dot14(in), read_f2dot14(in)};
    }
    return placement;
}

/// Each point's coordinate is given as a step from the one before.
void read_coordinates(Font_Reader& in, std::span<Glyph_Point> points, double UV_Vect::*coordinate, Point_Flag is_byte,
                      Point_Flag same_or_positive)
{
    // The running value starts at 0 once per axis and carries on from one contour to the next. It
    // is kept to 16 bits, so 32767 plus 1 wraps to −32768.
    std::int16_t value = 0;
    for (Glyph_Point& point : points) {
        const bool marked = (point.flags & same_or_positive) != 0;
        // A byte of 5 is a step of 5 when marked and −5 when not. Without a byte, a mark means no
        // step and anything else reads a signed word.
        const int step = point.flags & is_byte ? (marked ? 1 : -1) * in.u8() : marked ? 0 : in.s16_be();
        value = static_cast<std::int16_t>(value + step);
        point.at.*coordinate = value;
    }
}

/// Reads the points of one character, through all of its components.
class Glyph_Reader {
public:
    Glyph_Reader(const FontFileInfo& source, char32_t character) : font(source), code(character) {}

    // Calls itself through read_composite for each component. The index must be below numGlyphs,
    // because the table entry after it is read as well.
    Glyph_Points Read_Glyph_Points(std::uint16_t index, int nesting = 0)
    {
        if (nesting > MAX_NESTING || ++components > MAX_COMPONENTS)
            invalid_font_data(font);
        Glyph_Points glyph;
        glyph.metricsIndex = index;
        // A space is blank whatever the font holds for it, and so is a glyph whose data has no
        // length. Both still carry a metricsIndex, so they keep their width.
        if (code == ' ' || font.locaTable[index] == font.locaTable[index + 1])
            return glyph;

        Font_Reader in(font, font.glyfOffset + font.locaTable[index]);
        const int numberOfContours = in.s16_be();
        // The array follows the order in the file: both lower bounds, then both upper ones. A
        // composite keeps its own stated box; those of its components are not merged into it.
        for (double* bound : {&glyph.lower.u, &glyph.lower.v, &glyph.upper.u, &glyph.upper.v})
            *bound = in.s16_be();
        if (numberOfContours > 0)
            read_simple(in, numberOfContours, glyph);
        else if (numberOfContours < 0)
            read_composite(in, nesting, glyph);
        return glyph;
    }

private:
    void read_simple(Font_Reader& in, int numberOfContours, Glyph_Points& glyph) const
    {
        // The file names each contour's last point, so 3 and 7 become 4 and 8, for 8 points in
        // all. A last point of 65535 becomes 65536 and fails the limit below.
        for (int i = 0; i < numberOfContours; ++i)
            glyph.contour_ends.push_back(in.u16_be() + 1U);
        const std::size_t numPoints = glyph.contour_ends.back();
        // Equal ends pass and make an empty contour, which adds no segments. Descending ones would
        // make a contour's length wrap around when the points are split.
        if (!std::ranges::is_sorted(glyph.contour_ends) || numPoints > MAX_POINTS)
            invalid_font_data(font);
        in.skip(in.u16_be()); // the hinting instructions

        while (glyph.points.size() < numPoints) {
            const std::uint8_t flags = in.u8();
            // A repeated flag is followed by a count of further points: a count of 3 adds 4 points
            // in all.
            glyph.points.insert(glyph.points.end(), flags & REPEATED ? 1 + in.u8() : 1, {{}, flags});
        }
        // The last run may overshoot, and the coordinates would then be read for points that do
        // not exist.
        if (glyph.points.size() > numPoints)
            invalid_font_data(font);
        // All x steps come before the first y step, and both need the flags to be complete.
        read_coordinates(in, glyph.points, &UV_Vect::u, X_IS_BYTE, X_SAME_OR_POSITIVE);
        read_coordinates(in, glyph.points, &UV_Vect::v, Y_IS_BYTE, Y_SAME_OR_POSITIVE);
    }

    void read_composite(Font_Reader& in, int nesting, Glyph_Points& glyph)
    {
        // The starting value only lets the loop begin. The placement is read before a component
        // can be passed over, so that the reader stands at the next one.
        for (std::uint16_t flags = MORE_COMPONENTS; flags & MORE_COMPONENTS;) {
            flags = in.u16_be();
            // An index out of range becomes glyph 0, which keeps the lookup in Read_Glyph_Points
            // within its table.
            const std::uint16_t index = font.known_glyph(in.u16_be());
            const Placement placement = read_placement(in, flags);
            if (!(flags & ARGUMENTS_ARE_OFFSETS)) {
                Warning_Message(0, "Can't handle part of glyph %u (0x%X).\n", unsigned{code}, unsigned{code});
                continue;
            }
            // The last component with this flag wins. Only the outermost glyph's choice counts, as
            // append ignores that of a component.
            if (flags & USE_MY_METRICS)
                glyph.metricsIndex = index;
            append(glyph, Read_Glyph_Points(index, nesting + 1), placement);
        }
    }

    void append(Glyph_Points& glyph, const Glyph_Points& component, const Placement& placement) const
    {
        if (glyph.points.size() + component.points.size() > MAX_POINTS)
            invalid_font_data(font);
        // The ends must be moved before the points are added, while the size is still the offset:
        // after 4 points, a component's ends 3 and 7 become 7 and 11.
        for (const std::size_t end : component.contour_ends)
            glyph.contour_ends.push_back(glyph.points.size() + end);
        for (const auto& [at, flags] : component.points)
            glyph.points.push_back({at.u * placement.x_axis + at.v * placement.y_axis + placement.origin, flags});
    }

    const FontFileInfo& font;
    char32_t code;
    // Shared by all levels of the recursion, so a reader serves one character.
    int components = 0;
};

/// Between two control points in a row the curve passes through their middle.
void append_contour(Glyph_Outline& outline, std::span<const Glyph_Point> points)
{
    const auto joint = [](const Glyph_Point& control, const Glyph_Point& neighbour) {
        return neighbour.on_curve() ? neighbour.at : (control.at + neighbour.at) / 2;
    };
    const std::size_t count = points.size();
    // The index wraps around to close the contour. Each control point yields one curve, and two
    // curve points in a row yield a line. With A on the curve and B and C off it, the curves run
    // from A to the middle of B and C, and from there back to A; A itself then adds nothing.
    for (std::size_t i = 1; i <= count; ++i) {
        const Glyph_Point &before = points[i - 1], &point = points[i % count], &after = points[(i + 1) % count];
        if (!point.on_curve())
            outline.segments.push_back({joint(point, before), point.at, joint(point, after), true});
        else if (before.on_curve())
            outline.segments.push_back({before.at, before.at, point.at, false});
    }
}

Glyph_Outline Split_Glyph_Contours(Glyph_Points glyph, double unitsPerEm)
{
    Glyph_Outline outline;
    outline.metricsIndex = glyph.metricsIndex;
    outline.lower = glyph.lower / unitsPerEm;
    outline.upper = glyph.upper / unitsPerEm;
    // Control points widen the box as well. As a curve never leaves their hull, the box can be
    // used to reject points outside the outline.
    for (auto& [at, flags] : glyph.points) {
        at = at / unitsPerEm;
        outline.lower = {std::min(outline.lower.u, at.u), std::min(outline.lower.v, at.v)};
        outline.upper = {std::max(outline.upper.u, at.u), std::max(outline.upper.v, at.v)};
    }
    std::size_t start = 0;
    for (const std::size_t end : glyph.contour_ends) {
        append_contour(outline, std::span(glyph.points).subspan(start, end - start));
        start = end;
    }
    return outline;
}

Shared<Glyph_Outline> Load_Glyph_Outline(const FontFileInfo& font, std::uint16_t index, char32_t code)
{
    auto outline = tracked_share<Glyph_Outline>(
        "ttf", Split_Glyph_Contours(Glyph_Reader(font, code).Read_Glyph_Points(index), font.unitsPerEm));
    outline->glyphIndex = index;
    outline->charCode = code;
    return outline;
}

} // namespace

Shared<Glyph_Outline> Find_Glyph(FontFileInfo& font, char32_t code)
{
    // Looking by character first avoids the mapping and, for a missing character, a second
    // warning.
    for (const auto& outline : font.glyphCache)
        if (outline->charCode == code)
            return outline;

    const std::uint16_t index = Map_Char_Code(font, code);
    if (index == 0)
        Warning_Message(0, "Character %u (0x%X) not found in %s\n", unsigned{code}, unsigned{code},
                        font.fileName.c_str());
    // Characters that share a glyph share its outline. It keeps the charCode it was loaded for, so
    // the others are mapped again each time.
    for (const auto& outline : font.glyphCache)
        if (outline->glyphIndex == index)
            return outline;
    return font.glyphCache.emplace_back(Load_Glyph_Outline(font, index, code));
}

} // namespace halcyra
