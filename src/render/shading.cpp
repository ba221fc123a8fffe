#include "render/shading.h"

#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/lighting.h"
#include "render/media_sampling.h"
#include "render/radiosity.h"
#include "render/radiosity_cache.h"
#include "render/secondary_rays.h"
#include "render/surface.h"
#include "render/trace.h"

#include <bit>
#include <cstdint>

namespace halcyra {
namespace {

constexpr int MOST_LIT_LAYERS = 20;

/// An ambient term darker than this is not worth a radiosity sample.
constexpr double LEAST_RADIOSITY_SHARE = 0.009;

/// A layer whose reflection is traced once all layers are lit.
struct Mirror_Layer {
    const Finish* finish;
    Vector normal;
    double weight;
};

using Mirror_List = Tracked_Vector<Mirror_Layer, "reflecting layers">;
Mirror_List Mirror_Layers;

/// The share of light that a pigment neither filters nor lets through.
double opacity_of(const Colour& pigment)
{
    return std::max(0.0, 1 - (double{pigment.filter} + pigment.transmit));
}

float brightest_channel(const Colour& c)
{
    return std::max({c.red, c.green, c.blue});
}

/// A finish's reflection colours have no filter or transmit, so their light alone tells. A channel is black where its
/// bits, but for the sign, are all 0; so the six channels are told at once.
bool reflects(const Finish& finish)
{
    const auto bits = [](const Colour& c) {
        return std::bit_cast<std::uint32_t>(c.red) | std::bit_cast<std::uint32_t>(c.green)
            | std::bit_cast<std::uint32_t>(c.blue);
    };
    const std::uint32_t SIGN = 0x8000'0000;
    return finish.Reflection_Type == Reflection_Type::Fresnel
        || ((bits(finish.Reflection_Max) | bits(finish.Reflection_Min)) & ~SIGN) != 0;
}

/// The share of unpolarised light that is reflected where it meets a medium of index `ior`.
double fresnel_reflectance(double cosine, double ior)
{
    const double g = std::sqrt(std::max(0.0, sqr(ior) + sqr(cosine) - 1));
    const double sum = g + cosine, difference = g - cosine;
    if (g == 0 || sum <= 0)
        return 1;
    return 0.5 * sqr(difference / sum) * (1 + sqr((cosine * sum - 1) / (cosine * difference + 1)));
}

struct Reflectivity {
    Colour colour;
    double most; ///< what the weight of the reflected ray is multiplied by
};

Reflectivity reflection_amount(const Finish& finish, double cosine, const Interior* interior)
{
    if (finish.Reflection_Type == Reflection_Type::Fresnel) {
        if (!interior)
            Fatal_Error("Reflection_Type 1 used with no interior.\n");
        const double share = fresnel_reflectance(cosine, interior->IOR);
        return {make_colour(share, share, share), share};
    }
    const Colour &grazing = finish.Reflection_Max, &head_on = finish.Reflection_Min;
    const double f = power(std::max(0.0, 1 - cosine), finish.Reflection_Falloff);
    return {grazing == head_on ? grazing : f * grazing + (1 - f) * head_on,
            std::max(brightest_channel(grazing), brightest_channel(head_on))};
}

/// What a layer reflects of the scene, where it is seen through `surface`.
Colour reflection_seen(const Mirror_Layer& layer, const Colour& pigment, const Surface& surface,
                       const Trace_Context& spawning)
{
    const Finish& finish = *layer.finish;
    const double cosine = -dot(surface.ray.Direction, layer.normal);
    const Reflectivity amount = reflection_amount(finish, cosine, surface.object.Interior.get());

    const Bounce bounce{surface.ray, spawning, surface.hit.IPoint, layer.normal, surface.normal};
    Colour seen = reflect_ray(bounce, layer.weight * amount.most, finish.Reflection_Blur, finish.Reflection_Samples);
    if (const double metallic = finish.Reflect_Metallic; metallic != 0)
        seen = metallic * (seen * pigment) + (1 - metallic) * seen;
    if (const double exponent = finish.Reflection_Exponent; exponent != 1)
        seen = rgb_power(seen, exponent);
    return seen * amount.colour;
}

/// The pigment's colour in the scene's ambient light, as far as the layer is neither hidden nor seen through.
Colour ambient_term(const Colour& pigment, double opacity, const Finish& finish)
{
    return rgb_of(pigment) * opacity * finish.Ambient * scene_settings.ambient_light;
}

/// The shading of one plain texture at one hit: first light_layers, then the steps that spawn rays.
class Layer_Stack {
public:
    Layer_Stack(Surface& shaded, Lights_At_Hit* hit_lights, int depth)
        : surface(shaded), lights(hit_lights), context(shaded.context), texture_depth(depth)
    {
    }

    /// Goes down the layers for as long as any can be seen.
    void light_layers(const Texture& texture, const Vector& point)
    {
        for (const Texture_Layer& layer : texture.Layers) {
            const Vector normal = surface.layer_normal(layer, point);
            if (&layer == &texture.Layers.front())
                top_normal = normal;

            const Pigment_Sample sample = Compute_Pigment(layer.Pigment, point, &surface.pattern_hit);
            pigment = sample.colour;
            if (context.quality.has(QUALITY_COLOUR_ONLY))
                colour = rgb_of(pigment);
            else
                light_layer(layer.Finish, normal);

            if (sample.found) {
                any_found = true;
                attenuation *= pigment;
            }
            visibility = std::min(transparency(attenuation), 1.0);
            if (visibility <= NEGLIGIBLE_SHARE)
                break;
        }
    }

    void add_refraction()
    {
        const Interior* const interior = surface.object.Interior.get();
        if (!interior || visibility <= NEGLIGIBLE_SHARE || !context.quality.has(QUALITY_REFRACTION))
            return;

        const double share =
            std::max(std::abs(attenuation.filter) * brightest_channel(attenuation), std::abs(attenuation.transmit));
        const Refraction refraction =
            refract_ray(*interior, bounce(top_normal, spawning_context()), context.weight * share);
        totally_reflected = refraction.totally_reflected;

        const double fade = is_inside(surface.ray, *interior) ? interior_fade(*interior, surface.hit.Depth) : 1;
        const double passing = interior->Refraction * fade;
        const Colour light = rgb_of(refraction.colour) * passing;
        colour += any_found && !totally_reflected ? light * passing_light(attenuation) : light;
        colour.transmit = static_cast<float>(passing * attenuation.transmit);
    }

    void add_reflections()
    {
        for (std::size_t i = 0; i < mirrors.size(); ++i) {
            const Mirror_Layer layer = mirrors[i];
            if (!totally_reflected || !is_top_normal(layer.normal))
                colour += reflection_of(layer);
        }
    }

    const Colour& result() const { return colour; }

private:
    void light_layer(const Finish& finish, const Vector& normal)
    {
        if (++lit_layers > MOST_LIT_LAYERS)
            Fatal_Error("Too many texture layers.");

        const double opacity = visibility * opacity_of(pigment);
        const Colour ambient = ambient_term(pigment, opacity, finish);
        if (options.Radiosity && !radiosity_factor)
            sample_radiosity(finish, ambient);
        colour += radiosity_factor ? ambient * *radiosity_factor : ambient;
        colour += diffuse_all_lights({finish, normal, pigment, opacity}, surface, lights);

        if (context.quality.has(QUALITY_REFLECTION) && reflects(finish))
            mirrors.push_back({&finish, normal, visibility * context.weight});
    }

    /// A surface of full ambient shines by itself, and takes no light from its surroundings.
    void sample_radiosity(const Finish& finish, const Colour& ambient)
    {
        const bool gathers =
            context.level == context.radiosity_level && context.level <= radiosity.settings.radiosity_recursion_limit;
        const double share = grey_value(ambient);
        if (gathers && finish.Ambient != Colour{1, 1, 1} && share > LEAST_RADIOSITY_SHARE)
            radiosity_factor =
                Radiosity_Ambient(surface.hit.IPoint, surface.normal, context.weight * share, spawning_context());
    }

    Colour reflection_of(const Mirror_Layer& layer) const
    {
        return reflection_seen(layer, pigment, surface, spawning_context());
    }

    bool is_top_normal(const Vector& normal) const
    {
        const Vector difference = component_abs(normal - top_normal);
        return std::max({difference.x, difference.y, difference.z}) < EPSILON;
    }

    /// That of the ray, but for the depth of the texture, which the rays that start here carry on.
    Trace_Context spawning_context() const { return context.inside_textures(texture_depth); }

    Bounce bounce(const Vector& normal, const Trace_Context& spawning) const
    {
        return {surface.ray, spawning, surface.hit.IPoint, normal, surface.normal};
    }

    Surface& surface;
    Lights_At_Hit* const lights;  ///< through which the layers share their shadow tests; null for a single layer
    const Trace_Context& context; ///< of the ray
    const int texture_depth;      ///< of the plain texture among those that hold it

    Colour colour;
    Colour attenuation{1, 1, 1, 1, 1}; ///< the product of the pigments so far
    double visibility = 1;             ///< of what lies below the layers so far
    Colour pigment;                    ///< of the last layer that was evaluated
    Vector top_normal;
    std::optional<Colour> radiosity_factor;
    Scratch<Mirror_List> mirrors{Mirror_Layers};
    int lit_layers = 0;
    bool any_found = false;
    bool totally_reflected = false;
};

Colour Lit_Texture(const Texture& texture, const Vector& point, int depth, Surface& surface, Lights_At_Hit* lights)
{
    Layer_Stack layers(surface, lights, depth);
    layers.light_layers(texture, point);
    layers.add_refraction();
    layers.add_reflections();
    if (surface.ray.interiors().empty() || !surface.context.quality.has(QUALITY_ATMOSPHERE))
        return layers.result();
    return Apply_Interior_Media(surface.ray, surface.hit.Depth, layers.result(), surface.context);
}

/// The texture of an object that wears one plain texture of one layer, whose shadow tests need no list to be shared.
const Texture* single_layer(const Object& object)
{
    const Texture* const texture = object.Texture.get();
    const bool single =
        !object.Flags.has(MULTITEXTURE_FLAG) && texture && texture->is_plain() && texture->Layers.size() == 1;
    return single ? texture : nullptr;
}

/// Whether a layer, the only one of its hit, is lit by the lights alone: of a plain colour and unbent, with no ray to
/// refract, no radiosity and no medium to pass. The layer stack would then do no more than add ambient and diffuse
/// light, and what it reflects.
bool is_lit_directly(const Texture_Layer& layer, const Object& object, const Ray& ray, const Trace_Context& context)
{
    const Bit_Set<Quality_Flag> quality = context.quality;
    const Colour& pigment = layer.Pigment.Solid_Colour;
    return !options.Radiosity && layer.Pigment.Type == Pattern_Type::Plain
        && (!layer.Tnormal || !quality.has(QUALITY_NORMALS)) && !quality.has(QUALITY_COLOUR_ONLY)
        && (!object.Interior || !(std::min(transparency(pigment), 1.0) > NEGLIGIBLE_SHARE)
            || !quality.has(QUALITY_REFRACTION))
        && (ray.interiors().empty() || !quality.has(QUALITY_ATMOSPHERE));
}

/// The layer stack's colour for such a layer.
Colour directly_lit(const Texture_Layer& layer, const Surface& surface)
{
    const Colour& pigment = layer.Pigment.Solid_Colour;
    const double opacity = opacity_of(pigment);
    const Colour ambient = Colour{} + ambient_term(pigment, opacity, layer.Finish);
    const Colour lit = ambient + diffuse_light_alone({layer.Finish, surface.normal, pigment, opacity}, surface);
    if (!surface.context.quality.has(QUALITY_REFLECTION) || !reflects(layer.Finish))
        return lit;
    return lit
        + reflection_seen({&layer.Finish, surface.normal, surface.context.weight}, pigment, surface, surface.context);
}

/// Adds a texture's colour at its share of the surface.
void add_texture(Colour& sum, const Colour& colour, double share)
{
    sum += rgb_of(colour) * share;
    sum.transmit *= colour.transmit;
}

} // namespace

Colour Shade_Intersection(const Intersection& hit, const Ray& ray, const Trace_Context& context)
{
    const Vector normal = hit.Object->Methods->Normal(*hit.Object, hit);
    const Vector facing = dot(normal, ray.Direction) > 0 ? -normal : normal;

    Colour sum = CLEAR_BLACK;
    const Texture* const texture = single_layer(*hit.Object);
    if (texture && is_lit_directly(texture->Layers.front(), *hit.Object, ray, context)) {
        add_texture(sum, directly_lit(texture->Layers.front(), {hit, ray, facing, context, Surface::Untextured{}}), 1);
        return sum;
    }
    Surface surface(hit, ray, facing, context);
    if (texture) {
        add_texture(sum, Lit_Texture(*texture, surface.texturing_point, 0, surface, nullptr), 1);
        return sum;
    }
    Lights_At_Hit lights(Shadowed_Lights);
    evaluate_textures(
        surface,
        [&](const Texture& plain, const Vector& point, int depth) {
            return Lit_Texture(plain, point, depth, surface, &lights);
        },
        [&](const Colour& colour, double share) { add_texture(sum, colour, share); });
    return sum;
}

void Free_Shading_Lists()
{
    free_list(Mirror_Layers);
    free_list(Part_Textures);
    free_list(Shadowed_Lights);
    Free_Shadow_Samples();
}

} // namespace halcyra
