/*
 * Tests what is read from image and density files: which pixel a point finds, and what pigments,
 * material maps, patterns and normals make of it. The fixture writes tiny files whose values tell
 * their own position, and the tests build surfaces from scene text that names those files. Most
 * expected values can therefore be worked out by hand from the point and the size of the picture.
 * Bad input goes through expect_errors, which runs the program separately.
 */
#include "textures/image_map.h"

#include "surface_text.h"
#include "textures/blend_map.h"
#include "textures/pattern_data.h"

namespace halcyra {
namespace {

using namespace std::string_literals;

struct Image_Map : testing::Test {
    Workspace files;

    // Gives the full path because expect_errors runs the program in a different folder. The file
    // lasts as long as the fixture; a second call with the same name overwrites it.
    std::string quoted(const std::string& name, const std::string& content) const
    {
        files.write(name, content);
        return " \"" + files.path(name).string() + "\" ";
    }

    /// 4 x 4 pixels whose red is 17 × the column and whose green is 17 × the row, from the top.
    std::string grid() const
    {
        std::string content = "P6 4 4 255\n";
        for (int pixel = 0; pixel < 16; ++pixel)
            content += {static_cast<char>(pixel % 4 * 17), static_cast<char>(pixel / 4 * 17), '\0'};
        return "ppm" + quoted("grid.ppm", content);
    }

    /// One row with the colour indices 0 to 4.
    std::string indexed() const { return "pgm" + quoted("row.pgm", "P5 5 1 255\n\0\1\2\3\4"s); }
};

TEST_F(Image_Map, MappingsAndInterpolationsFindTheirColumnAndRow)
{
    // Rows count from the top but y grows upwards: (0.5, 0.5) is column 2 and the third row from
    // below, so row 1. With interpolate 2, x = 0.875 lies at 3.5, between column 3 and the wrapped
    // column 0, which gives 1.5; `once` stays at 3. For interpolate 4, weights of one over the
    // squared distance, 3.2 to 1.23, give 1.278.
    const std::vector<Sample_Case<UV_Vect>> cases{
        {"", {0.5, 0.5, 9}, {2, 1}},
        {"", {-0.1, 1.1, 0}, {3, 3}},
        {"map_type 77 interpolate 3", {0.6, 0.6, 0}, {2, 1}},
        {"map_type 1", {-1, 2, -0.1}, {2, 0}},
        {"map_type 2", {0.1, 1.3, -1}, {3, 2}},
        {"map_type 5", {-0.1, -0.1, 1.2}, {1, 2}},
        {"interpolate 2", {0.3125, 0.375, 0}, {1.25, 1.5}},
        {"interpolate 2", {0.875, 0.375, 0}, {1.5, 1.5}},
        {"interpolate 2 once", {0.875, 0.875, 0}, {3, 0}},
        {"interpolate 4", {0.3125, 0.375, 0}, {1.278, 1.5}},
    };
    // A step of 17 out of 255 is 1/15, so 15 times the colour is the column and the row.
    for (const auto& [text, point, pixel] : cases)
        EXPECT_THAT(15 * rgb_at(pigment_from("image_map { " + grid() + text + " }"), point),
                    is_near({pixel.u, pixel.v, 0}, 0.01))
            << text << " at " << point;
}

TEST_F(Image_Map, MapType8FollowsTheHit)
{
    const Pigment pigment = pigment_from("image_map { " + grid() + " }");
    data_of<Shared<Image>>(pigment)->map_type = Map_Type::UV;
    // The point passed below is the origin, which a planar map would place at column 0, row 3.
    // Only uv gives column 0.8 * 4 = 3 and, counted from the top, row 2.
    const Pattern_Hit hit{.uv = {0.8, 0.3}};
    EXPECT_THAT(15 * rgb_at(pigment, {}, &hit), is_near({3, 2, 0}, 1e-6));
}

TEST_F(Image_Map, IsClearWhereItHasNoPixel)
{
    // Outside the single copy, at the centre of the sphere, on the axis of the cylinder, on the
    // centre circle of the torus, and at a coordinate that is not a number.
    const std::vector<std::pair<std::string, Vector>> cases{
        {"once", {1.5, 0.5, 0}},   {"map_type 1", {}},          {"map_type 2", {0, 0.5, 0}},
        {"map_type 5", {1, 0, 0}}, {"map_type 0", {NAN, 0, 0}},
    };
    for (const auto& [text, point] : cases) {
        const auto sample = Compute_Pigment(pigment_from("image_map { " + grid() + text + " }"), point, nullptr);
        EXPECT_FALSE(sample.found) << text;
        // The brackets around the colour keep the macro from splitting it at its commas.
        EXPECT_EQ(sample.colour, (Colour{1, 1, 1, 0, 1}));
    }
}

TEST_F(Image_Map, PaletteEntriesTakeFilterAndTransmit)
{
    const auto texture = texture_from("pigment { image_map { " + indexed() + "filter all 0.5 transmit 2.995, 1 } }");
    const auto colour_at = [&](double x) {
        return Compute_Pigment(texture->Layers[0].Pigment, {x, 0.5, 0}, nullptr).colour;
    };
    // 0.5 * 255 = 127.5 is cut to 127. The index 2.995, however, counts as entry 3: x = 0.5 finds
    // entry 2 and stays opaque, while x = 0.7 finds entry 3 and is clear.
    EXPECT_FLOAT_EQ(colour_at(0.1).filter, 127 / 255.0);
    EXPECT_EQ(colour_at(0.5).transmit, 0);
    EXPECT_EQ(colour_at(0.7).transmit, 1);
    EXPECT_FALSE(Test_Opacity(*texture));
}

TEST_F(Image_Map, MaterialsWrapOnlyBeyondTheirCount)
{
    const std::string materials =
        "texture { pigment { rgb 0 } } texture { pigment { rgb 1 } } texture { pigment { rgb 2 } }";
    for (const std::string& picture :
         {indexed(), "ppm" + quoted("reds.ppm", "P3 5 1 255 0 0 0 1 0 0 2 0 0 3 0 0 4 0 0\n")}) {
        const auto texture = texture_from("material_map { " + picture + materials + " }");
        std::vector<float> chosen;
        for (const double x : {0.1, 0.3, 0.5, 0.7, 0.9})
            chosen.push_back(material_map({x, 0.5, 0}, *texture->Pattern, nullptr).Layers[0].Pigment.Solid_Colour.red);
        // With three materials, index 3 equals the count and takes the last one, while 4 wraps to
        // 4 % 3 = 1. The second picture has no palette, and its red values 0 to 4 choose in the
        // same way.
        EXPECT_THAT(chosen, testing::ElementsAre(0, 1, 2, 2, 1)) << picture;
    }
}

TEST_F(Image_Map, ImagePatternsAndPicturesMadeFromPigments)
{
    // The first case shows that 1.2 gives no more than the full planar value in the second, 0.93.
    // In the last, x = 0.7 of five columns is index 3, read as 3/255.
    const std::vector<Sample_Case<double>> cases{
        {"pattern 1, 1 { rgb 1.2 }", {0.5, 0.5, 0}, 0.93},
        {"pattern 2, 2 { planar }", {0.2, 0.2, 0}, 0.93},
        {"pattern 2, 2 { planar }", {0.2, 0.7, 0}, 0},
        {"pattern 2.5, 2.5 { rgbt 0.2 } use_alpha", {-0.99, -0.99, 0}, 0.2},
        {"pattern 2, 2 { hf_gray_16 rgb 0.5 } use_alpha", {}, 127 / 255.0},
        {indexed() + "use_index", {0.7, 0.5, 0}, 3 / 255.0},
    };
    for (const auto& [text, point, expected] : cases)
        EXPECT_NEAR(Evaluate_TPat(pigment_from("image_pattern { " + text + " }"), point, nullptr), expected, 1e-6)
            << text;
}

TEST_F(Image_Map, BumpsTiltAnyNormalAlike)
{
    // The suffix s keeps the zero bytes; a plain literal would end at the first of them.
    const std::string step = "pgm" + quoted("step.pgm", "P5 3 2 255\n\0\0\0\0\0\1"s);
    const Tnormal bumps = normal_from("bump_map { " + step + "use_index bump_size 0.5 }");
    // 0.2357 and 0.9428 are 1 and 4 over the square root of 18: a tilt of a quarter along two
    // axes, brought to unit length. The next normal gets the same amounts on other axes.
    EXPECT_THAT(Perturb_Normal({0, 0, 1}, bumps, {0.5, 0.75, 0}, nullptr), is_near({-0.2357, -0.2357, 0.9428}, 1e-4));
    EXPECT_THAT(Perturb_Normal({1, 0, 0}, bumps, {0.5, 0.75, 0}, nullptr), is_near({0.9428, -0.2357, 0.2357}, 1e-4));
    EXPECT_THAT(Perturb_Normal({0, -1, 0}, bumps, {0.5, 0.25, 0}, nullptr), is_near({0, -1, 0}));

    const Tnormal flat = normal_from("bump_map { pattern 1, 1 { rgb 1 } interpolate 2 }");
    EXPECT_THAT(Perturb_Normal({0.6, 0.8, 0}, flat, {0.9, 0.9, 0}, nullptr), is_near({0.6, 0.8, 0}));
}

TEST_F(Image_Map, DensityFiles)
{
    // Three big-endian sizes come first, then one byte a cell with x running fastest, so the 255
    // of `corner` is the cell farthest along all three axes.
    const std::string corner = quoted("corner.df3", "\0\2\0\2\0\2\0\0\0\0\0\0\0\xff"s);
    const std::string line = quoted("line.df3", "\0\1\0\2\0\1\0\xff"s);
    // Without interpolation 0.5 * 2 = 1 picks the far cell. With interpolate 1 the cells span the
    // whole side: halfway on three axes gives 1/8, and y = 0.25 between the two cells of `line`
    // gives 0.25. A size of zero gives 0 and no error.
    const std::vector<Sample_Case<double>> cases{
        {corner, {0.5, 0.5, 0.5}, 1},
        {corner, {0.75, 0.25, 0.75}, 0},
        {corner, {1, 0.5, 0.5}, 0},
        {corner + "interpolate 1", {0.5, 0.5, 0.5}, 0.125},
        {corner + "interpolate 2", {0.5, 0.5, 0.5}, 0},
        {line + "interpolate 1", {0.9, 0.25, 0.9}, 0.25},
        {quoted("empty.df3", "\0\0\0\2\0\2"s), {0.5, 0.5, 0.5}, 0},
    };
    for (const auto& [text, point, expected] : cases)
        EXPECT_NEAR(Evaluate_TPat(pigment_from("density_file df3" + text), point, nullptr), expected, 1e-9) << text;
}

TEST_F(Image_Map, BadFilesAndModifiersAreErrors)
{
    const auto in_pigment = [](const std::string& body) { return "#declare P = pigment { " + body + " }"; };
    // The first file ends within its header, the second promises 65535 cells a side and holds
    // three bytes. A filter needs a palette, which `grid` lacks and `indexed` has.
    expect_errors({
        {in_pigment("density_file df3" + quoted("a.df3", "\0\2\0\2"s)), "Error reading density_file"},
        {in_pigment("density_file df3" + quoted("b.df3", std::string(9, '\xff'))), "Error reading density_file"},
        {in_pigment("density_file df3 \"none\""), "Cannot read media density file."},
        {in_pigment("image_map { " + grid() + "filter 0, 1 }"), "'filter' cannot be used non color-mapped image"},
        {in_pigment("image_map { " + indexed() + "transmit 256, 1 }"), "TRANSMIT color register value out of range."},
        {in_pigment("image_map { " + indexed() + "alpha 0, 1 }"), "filter or transmit expected"},
        {in_pigment("image_pattern { " + grid() + "map_type 8 }"), "Invalid use of map_type 8"},
        {in_pigment("image_map { pattern -1, 2 { rgb 1 } }"), "width and height must be from 1"},
        {in_pigment("image_map { once }"), "map file spec expected"},
    });
}

} // namespace
} // namespace halcyra
