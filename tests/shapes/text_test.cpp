/*
 * Tests text objects from three sides: the pixels they cover, the boxes of their glyphs and the
 * messages that a broken font gives. Small_Font builds a tiny TrueType file out of 16-bit words,
 * so that a test can change one table and know the coordinates in advance. Two tests use installed
 * fonts instead, and one of them compares with ImageMagick's convert. Boxes come from an object
 * parsed in this process; broken fonts go to the program run on its own, since a parse error ends
 * the process.
 */
#include "geometry/csg.h"
#include "shapes/font_file.h"
#include "support/matchers.h"
#include "support/scene_text.h"

#include <map>

namespace halcyra {
namespace {

using testing::HasSubstr;

TEST(Text, CoversWhatAnotherRasteriserCovers)
{
    // With composite glyphs, an empty one, contours that begin off the curve, and a kerned pair.
    const struct {
        std::string font, text;
    } cases[] = {
        {"dejavu/DejaVuSans-Bold.ttf", "Bé\u00a0g"},
        {"dejavu/DejaVuSerif-Italic.ttf", "0"},
        {"liberation/LiberationSerif-Regular.ttf", "AV"},
        {"liberation/LiberationMono-Bold.ttf", "Å&ç"},
    };
    for (const auto& [font, text] : cases) {
        const Workspace here;
        const std::string path = "/usr/share/fonts/truetype/" + font;
        // 560 pixels across 2.8 units make 200 pixels to the unit, which matches the -pointsize
        // 200 given to convert.
        here.run_scene("camera { orthographic location <1.3, 0.4, -1> right 2.8 * x up 1.4 * y } background { rgb 1 }"
                       "text { ttf \""
                           + path + "\" \"" + text + "\" 0.1, 0 }",
                       "+W560 +H280 +Oown.ppm");
        // Trimming and forcing both pictures to 64 x 64 removes place, margin and aspect, so only
        // the shapes are compared.
        const std::string fitted = " -trim +repage -resize '64x64!' -depth 8 ppm:-";
        const Picture own = decode_ppm(here.shell("convert own.ppm" + fitted).output);
        const Picture other =
            decode_ppm(here.shell("convert -font " + path + " -pointsize 200 'label: " + text + " '" + fitted).output);
        EXPECT_LT(differing_share(own, other, 128), 0.01) << font;
    }
}

/// Big-endian 16-bit words.
std::string words(std::initializer_list<int> values)
{
    // Only the low 16 bits of a value are kept, so a negative comes out in two's complement: -400
    // gives the bytes FE 70.
    std::string bytes;
    for (const int value : values)
        bytes += {static_cast<char>(value >> 8), static_cast<char>(value)};
    return bytes;
}

/// A font of 1000 units to the em, whose 'A' is a bar of 100 by 400 and whose 'B' is that bar turned left and moved.
struct Small_Font {
    // One contour that ends at point 3. 0x0903 is the flag 9 (on the curve, repeated) with 3
    // repeats, enough for four points: (0, 0), (0, 400), (100, 400), (100, 0).
    std::string bar = words({1, 0, 0, 100, 400, 3, 0, 0x0903, 0, 0, 100, 0, 0, 400, 0, -400});
    // A composite of glyph 1 with a 2 x 2 matrix in units of 1/16384; 0xF614 packs the offsets -10
    // and 20. A point (x, y) goes to (-y - 10, x + 20), so (100, 400) lands on (-410, 120).
    std::string turned = words({-1, -410, 20, -10, 120, 0x82, 1, 0xF614, 0, 16384, -16384, 0});
    std::string character_map = words({6, 0, 0, 'A', 3, 1, 2, 99});
    int units = 1000;

    std::string bytes() const
    {
        const int bar_words = static_cast<int>(bar.size()) / 2, turned_words = static_cast<int>(turned.size()) / 2;
        // The kerned pair (1, 2) is in the third kern subtable, so a reader must step over an
        // empty one and one of another format. hmtx has two widths for three glyphs: glyph 2
        // shares the 500 and adds only its bearing of 30.
        const std::map<std::string, std::string> tables{
            {"cmap", words({0, 2, 1, 0, 0, 0, 3, 1, 0, 20}) + character_map},
            {"glyf", bar + turned},
            {"head", std::string(12, 0) + words({0x5F0F, 0x3CF5, 0, units}) + std::string(34, 0)},
            {"hhea", std::string(34, 0) + words({2})},
            {"hmtx", words({300, 0, 500, 0, 30})},
            {"kern", words({0, 3, 0, 14, 1, 0, 0, 0, 0, 0, 8, 0x201, 7, 0, 20, 1, 1, 0, 0, 0, 1, 2, -100})},
            {"loca", words({0, 0, bar_words, bar_words + turned_words})},
            {"maxp", words({1, 0, 3})},
        };
        std::string directory = words({1, 0, 8, 0, 0, 0}), contents;
        for (const auto& [tag, table] : tables) {
            // The first table starts at 12 + 8 * 16 = 140. Another table would have to raise the 8
            // here and in the header.
            directory += tag + words({0, 0, 0, 12 + 8 * 16 + static_cast<int>(contents.size()), 0, 0});
            contents += table;
        }
        return directory + contents;
    }
};

TEST(Text, IsLaidOutByWidthsBearingsAndKerningThroughEveryCharacterMap)
{
    // Each maps 'A' to 1 and 'B' to 2. The third holds them at 0xF041, as symbol fonts do; the
    // fourth finds 6 and 7 through a range offset and adds -5.
    const std::string character_maps[] = {
        Small_Font().character_map,
        words({0, 0, 0}) + std::string('A', 0) + "\1\2" + std::string(189, 0),
        words({4, 0, 0, 2, 0, 0, 0, 0xF042, 0, 0xF041, 1 - 0xF041, 0}),
        words({4, 0, 0, 2, 0, 0, 0, 'B', 0, 'A', -5, 2, 6, 7}),
    };
    for (const std::string& character_map : character_maps) {
        const Workspace here;
        here.write("f.ttf", Small_Font{.character_map = character_map}.bytes());
        const auto text =
            object_from_text("text { ttf \"" + here.path("f").string() + "\" \"ABA\" 1, <0.01, 0.1, 0> }");
        Free_Font_Cache();

        const Object_List& glyphs = static_cast<const CSG&>(*text).Children;
        // The last letter is the first child. B begins at 0.5 + 0.01 - 0.1 + 0.03 = 0.44; the
        // kerning moves B alone, so the second A begins at 2 * 0.51 = 1.02.
        ASSERT_EQ(glyphs.size(), 3U);
        EXPECT_THAT(glyphs[2]->BBox.upper(), is_near({0.1, 0.4, 1}, 1e-4));
        EXPECT_THAT(glyphs[1]->BBox.lower(), is_near({0.51 + 0.03 - 0.1, 0.12, 0}, 1e-4));
        EXPECT_THAT(glyphs[1]->BBox.upper(), is_near({0.84, 0.22, 1}, 1e-4));
        EXPECT_THAT(glyphs[0]->BBox.lower(), is_near({1.02, 0.2, 0}, 1e-4));
    }
}

TEST(Text, KeepsItsCurvedSidesAtAnyScale)
{
    // Camera and letter grow together, so the picture should stay the same. `size` brings its own
    // spaces, as it is joined directly to words.
    const auto view = [](const std::string& size) {
        return render("camera { location <1.2, 1, -0.6> *" + size + "look_at 0.4 *" + size
                      + "} background { rgb 1 }"
                        "text { ttf \"/usr/share/fonts/truetype/dejavu/DejaVuSans\" \"O\" 1, 0 scale"
                      + size + '}');
    };
    EXPECT_LT(differing_share(view(" 1 "), view(" 1e5 ")), 0.003);
}

TEST(Text, ADamagedFontIsNamedAsSuch)
{
    const std::string sound = Small_Font().bytes();
    // Replaces the first match in a copy; `from` must occur in the font, or replace throws.
    const auto with = [&](const std::string& from, const std::string& to) {
        return std::string(sound).replace(sound.find(from), from.size(), to);
    };
    const struct {
        std::string font;
        int exit_code;
        const char* message;
    } cases[] = {
        {sound, 0, "Character 67 (0x43) not found in f.ttf"},
        {Small_Font{.turned = words({-1, 0, 0, 0, 0, 0, 1, 0})}.bytes(), 0, "Can't handle part of glyph 66 (0x42)."},
        {sound.substr(0, 14), 1, "Error reading TrueType font file table tag"},
        {sound.substr(0, sound.size() - 1), 1, "Error reading TrueType font file at line"},
        {with("hmtx", "xxxx"), 1, "Invalid TrueType font headers in f.ttf"},
        {with("\x5F\x0F", "\x5F\x0E"), 1, "Bad magic number (0x5F0E3CF5)"},
        {Small_Font{.units = 15}.bytes(), 1, "Invalid TrueType font data in f.ttf"},
        {with("\x09\x03", "\x09\x04"), 1, "Invalid TrueType font data"},
        {Small_Font{.bar = words({2, 0, 0, 0, 0, 3, 1, 0})}.bytes(), 1, "Invalid TrueType font data"},
        {Small_Font{.turned = words({-1, 0, 0, 0, 0, 2, 2, 0})}.bytes(), 1, "Invalid TrueType font data"},
    };
    for (const auto& [font, exit_code, message] : cases) {
        const Workspace here;
        here.write("f.ttf", font);
        const Outcome outcome = here.run_scene(R"(text { ttf "f" "ABC" 1, 0 })");
        EXPECT_EQ(outcome.exit_code, exit_code) << message;
        EXPECT_THAT(outcome.messages, HasSubstr(message));
    }
    expect_errors({{R"(text { ttf "none" "A" 1, 0 })", "Can't open font file."}, {"text { 1 }", "ttf expected"}});
}

} // namespace
} // namespace halcyra
