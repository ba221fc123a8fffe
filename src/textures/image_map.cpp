#include "textures/image_map.h"

#include "textures/angles.h"
#include "textures/blend_map.h"
#include "textures/pattern_data.h"

#include <optional>

namespace halcyra {
namespace {

constexpr Closed_Range UNIT_RANGE{0, 1};
constexpr double TORUS_MAJOR_RADIUS = 1;

/// Keeps round coordinates off the borders between pixels.
constexpr double PIXEL_SHIFT = 0.001;

// The mappings give a place in widths and heights of the image, from its lower left corner.

std::optional<UV_Vect> flat_place(const Image& image, const UV_Vect& uv)
{
    if (image.once && !(UNIT_RANGE.contains(uv.u) && UNIT_RANGE.contains(uv.v)))
        return std::nullopt;
    return uv;
}

std::optional<UV_Vect> mapped_place(const Image& image, const Vector& point, const Pattern_Hit* hit)
{
    switch (image.map_type) {
    case Map_Type::Spherical:
        if (const double radius = length(point); radius != 0)
            return sphere_coordinates(point, radius);
        return std::nullopt;
    case Map_Type::Cylindrical:
        if (distance_from_axis(point) == 0)
            return std::nullopt;
        return flat_place(image, {turn_share(point.x, point.z), point.y});
    case Map_Type::Torus:
        if (const auto [uv, distance] = torus_coordinates(point, TORUS_MAJOR_RADIUS);
            distance != 0 && distance_from_axis(point) != 0)
            return uv;
        return std::nullopt;
    case Map_Type::UV: return flat_place(image, hit ? hit->uv : UV_Vect{});
    default: return flat_place(image, {point.x, point.y});
    }
}

/// In pixels from the upper left corner.
struct Pixel_Place {
    double x, y;
};

Pixel_Place wrapped(const Image& image, const Pixel_Place& place)
{
    const auto wrap = [](double coordinate, int count) {
        return coordinate >= 0 && coordinate < count ? coordinate : coordinate - std::floor(coordinate / count) * count;
    };
    return {wrap(place.x, image.pixel_width), wrap(place.y, image.pixel_height)};
}

std::optional<Pixel_Place> map_image_point(const Image& image, const Vector& point, const Pattern_Hit* hit)
{
    const auto place = mapped_place(image, point, hit);
    if (!place || !std::isfinite(place->u + place->v))
        return std::nullopt;
    const double x = (place->u - std::floor(place->u)) * image.width;
    const double y = (place->v - std::floor(place->v)) * image.height;
    return wrapped(image, {x + PIXEL_SHIFT, image.height - (y + PIXEL_SHIFT)});
}

struct Texel {
    Colour colour;
    double index = 0; ///< into the colour map, if there is one
};

/// Beyond its border an image repeats; one that is used once goes on with its outermost pixels.
int within(int coordinate, int count, bool once)
{
    if (coordinate >= 0 && coordinate < count)
        return coordinate;
    return once ? std::clamp(coordinate, 0, count - 1) : (coordinate % count + count) % count;
}

Texel texel_at(const Image& image, int x, int y)
{
    const int column = within(x, image.pixel_width, image.once), row = within(y, image.pixel_height, image.once);
    if (image.colour_mapped()) {
        const std::uint8_t index = image.index_at(column, row);
        const auto [red, green, blue, filter, transmit] = image.colour_map[index];
        return {make_colour(red, green, blue, filter, transmit) / 255, static_cast<double>(index)};
    }
    const auto [red, green, blue, transmit] = image.pixel_at(column, row);
    return {make_colour(red, green, blue, 0, transmit) / 255};
}

/// Mixes the pixel at (x, y) with those above it and to its right. The weights go: upper left, upper right, lower
/// left, lower right.
Texel mixed_texel(const Image& image, int x, int y, const std::array<double, 4>& weights)
{
    // Summed in double precision, so that a channel that is full in all four stays full.
    double red = 0, green = 0, blue = 0, filter = 0, transmit = 0, index = 0;
    const double total = weights[0] + weights[1] + weights[2] + weights[3];
    for (int corner = 0; corner < 4; ++corner) {
        const Texel texel = texel_at(image, x + corner % 2, y - 1 + corner / 2);
        const double share = weights[corner] / total;
        red += share * texel.colour.red;
        green += share * texel.colour.green;
        blue += share * texel.colour.blue;
        filter += share * texel.colour.filter;
        transmit += share * texel.colour.transmit;
        index += share * texel.index;
    }
    return {make_colour(red, green, blue, filter, transmit), std::floor(index + 0.5)};
}

Texel image_colour(const Image& image, const Pixel_Place& place)
{
    const int x = to_integer(place.x), y = to_integer(place.y);
    const double p = place.x - x, q = place.y - y;
    const bool on_corner = p == 0 && q == 0;
    switch (image.interpolation) {
    case Interpolation::Bilinear:
        if (on_corner)
            return texel_at(image, x + 1, y);
        return mixed_texel(image, x, y, {(1 - p) * (1 - q), p * (1 - q), (1 - p) * q, p * q});
    case Interpolation::Normalised_Distance:
        if (on_corner)
            return texel_at(image, x, y - 1);
        return mixed_texel(image, x, y,
                           {1 / (sqr(p) + sqr(q)), 1 / (sqr(1 - p) + sqr(q)), 1 / (sqr(p) + sqr(1 - q)),
                            1 / (sqr(1 - p) + sqr(1 - q))});
    default: return texel_at(image, x, y);
    }
}

/// The weights sum to 0.93; the heights of existing bump maps depend on that.
double grey_of(const Colour& colour)
{
    return 0.229 * colour.red + 0.587 * colour.green + 0.114 * colour.blue;
}

bool uses_index(const Image& image)
{
    return image.colour_mapped() && image.use_colour == Image_Use::Index;
}

/// Turns a direction given for a surface that faces +y so that it fits one that faces `normal`.
Vector tilted_to(const Vector& direction, const Vector& normal)
{
    const Vector sideways{normal.z, 0, -normal.x};
    const bool upright = length(sideways) < EPSILON;
    const Vector x_axis = upright ? Vector{1, 0, 0} : normalised(sideways);
    const Vector y_axis = upright ? Vector{0, normal.y > 0 ? 1.0 : -1.0, 0} : normal;
    return direction.x * x_axis + direction.y * y_axis + direction.z * normalised(cross(y_axis, x_axis));
}

std::size_t material_index(const Image& image, const Pixel_Place& place)
{
    // A red byte that has become a float may have ended up just below its number.
    constexpr double ROUNDING_MARGIN = 1e-4;
    const Texel texel = image_colour(image, place);
    return to_integer<std::size_t>(image.colour_mapped() ? texel.index : texel.colour.red * 255.0 + ROUNDING_MARGIN);
}

} // namespace

Pigment_Sample image_map(const Vector& point, const TPattern& pigment, const Pattern_Hit* hit)
{
    const Image& image = image_of(pigment);
    if (const auto place = map_image_point(image, point, hit))
        return {image_colour(image, *place).colour};
    return {{1, 1, 1, 0, 1}, false};
}

Vector bump_map(const Vector& point, const Tnormal& tnormal, const Vector& normal, const Pattern_Hit* hit)
{
    const Image& image = image_of(tnormal);
    const auto place = map_image_point(image, point, hit);
    if (!place)
        return normal;

    const auto relief_point = [&](double right, double down) {
        const Texel texel = image_colour(image, wrapped(image, {place->x + right, place->y + down}));
        return Vector{right, tnormal.Amount * (uses_index(image) ? texel.index : grey_of(texel.colour)), down};
    };
    const Vector here = relief_point(0, 0), left = relief_point(-1, 1), right = relief_point(1, 1);
    return tilted_to(normalised(cross(right - left, here - left)), normal);
}

const Texture& material_map(const Vector& point, const TPattern& pattern, const Pattern_Hit* hit)
{
    const Image& image = image_of(pattern);
    const auto place = map_image_point(image, point, hit);
    const auto materials = map_entries<Shared<Texture>>(pattern);
    const std::size_t index = place ? material_index(image, *place) : 0;

    // The first index beyond the list still gets the last material; only those after it wrap.
    return *materials[index == materials.size() ? index - 1 : index % materials.size()].item;
}

double image_pattern(const Vector& point, const TPattern& pattern, const Pattern_Hit* hit)
{
    const Image& image = image_of(pattern);
    const auto place = map_image_point(image, point, hit);
    if (!place)
        return 0;

    const auto [colour, index] = image_colour(image, *place);
    if (uses_index(image))
        return index / 255;
    if (image.use_colour == Image_Use::Alpha)
        return image.has_transmit ? colour.transmit : colour.red;
    return grey_of(colour);
}

bool is_see_through(const Image& image)
{
    return image.once
        || std::ranges::any_of(image.colour_map, [](const Image_Colour& c) { return c.filter != 0 || c.transmit != 0; })
        || std::ranges::any_of(image.pixels, [](const Image_Pixel& pixel) { return pixel.transmit != 0; });
}

} // namespace halcyra
