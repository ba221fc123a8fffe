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

/// The reflecting layers of a texture of one layer: that one, or none.
class Lone_Mirror {
public:
    std::size_t size() const { return layer ? 1 : 0; }
    const Mirror_Layer& operator[](std::size_t) const { return *layer; }
    void push_back(const Mirror_Layer& reflecting) { layer = reflecting; }

private:
    std::optional<Mirror_Layer> layer;
};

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

/// The steps of shading that any hit may take.
struct Every_Step {
    static constexpr bool walks_layers = true; ///< bends normals, evaluates patterns, lays layers over one another
    static constexpr bool gathers_radiosity = true;
    static constexpr bool refracts = true;
    static constexpr bool passes_media = true;
    using Shared_Lights = Lights_At_Hit*;
    /// The reflecting layers, kept in the list that the stacks of all levels share.
    struct Mirrors : Scratch<Mirror_List> {
        Mirrors() : Scratch(Mirror_Layers) {}
    };
};

/// A hit whose texture is one plain layer that bends no normal, under no radiosity, where nothing is refracted and no
/// medium lies before the hit. Its stack adds no more than ambient and direct light, and what the layer reflects; the
/// surface needs neither its texturing point nor its coordinates.
struct Unbent_Plain_Layer {
    static constexpr bool walks_layers = false;
    static constexpr bool gathers_radiosity = false;
    static constexpr bool refracts = false;
    static constexpr bool passes_media = false;
    using Shared_Lights = std::nullptr_t; ///< one layer shares its shadow tests with none
    using Mirrors = Lone_Mirror;

    /// Whether a hit fits, given the layer of the texture that `single_layer` found.
    static bool fits(const Texture_Layer& layer, const Object& object, const Ray& ray, const Trace_Context& context)
    {
        const Bit_Set<Quality_Flag> quality = context.quality;
        const auto one_colour = [&] {
            return layer.Pigment.Type == Pattern_Type::Plain && !quality.has(QUALITY_COLOUR_ONLY);
        };
        const auto unbent = [&] { return !layer.Tnormal || !quality.has(QUALITY_NORMALS); };
        const auto refracted = [&] {
            return object.Interior && std::min(transparency(layer.Pigment.Solid_Colour), 1.0) > NEGLIGIBLE_SHARE
                && quality.has(QUALITY_REFRACTION);
        };
        const auto in_medium = [&] { return !ray.interiors().empty() && quality.has(QUALITY_ATMOSPHERE); };
        return !options.Radiosity && one_colour() && unbent() && !refracted() && !in_medium();
    }
};

/// The shading of one plain texture at one hit: first light_layers, then the steps that spawn rays. `Steps` leaves out
/// those that the hit is known not to need.
template <class Steps>
class Layer_Stack {
public:
    Layer_Stack(Surface& shaded, Steps::Shared_Lights hit_lights, int depth)
        : surface(shaded), lights(hit_lights), context(shaded.context), texture_depth(depth)
    {
    }

    /// Goes down the layers for as long as any can be seen.
    void light_layers(const Texture& texture, const Vector& point)
    {
        if constexpr (!Steps::walks_layers) {
            const Texture_Layer& layer = texture.Layers.front();
            light_layer(layer.Finish, surface.normal, layer.Pigment.Solid_Colour);
            return;
        }
        for (const Texture_Layer& layer : texture.Layers) {
            const Vector normal = surface.layer_normal(layer, point);
            if (&layer == &texture.Layers.front())
                top_normal = normal;

            const Pigment_Sample sample = Compute_Pigment(layer.Pigment, point, &surface.pattern_hit);
            pigment = sample.colour;
            if (context.quality.has(QUALITY_COLOUR_ONLY))
                colour = rgb_of(pigment);
            else
                light_layer(layer.Finish, normal, pigment);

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
        if (!Steps::refracts || !interior || visibility <= NEGLIGIBLE_SHARE || !context.quality.has(QUALITY_REFRACTION))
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

    /// Tinted, where a finish asks for it, by the pigment of the last layer that was evaluated.
    void add_reflections(const Texture& texture)
    {
        const Colour& tint = Steps::walks_layers ? pigment : texture.Layers.front().Pigment.Solid_Colour;
        for (std::size_t i = 0; i < mirrors.size(); ++i) {
            const Mirror_Layer layer = mirrors[i];
            if (!totally_reflected || !is_top_normal(layer.normal))
                colour += reflection_seen(layer, tint, surface, spawning_context());
        }
    }

    /// The colour, with the media that the ray passes on its way to the hit.
    Colour result() const
    {
        if (!Steps::passes_media || surface.ray.interiors().empty() || !context.quality.has(QUALITY_ATMOSPHERE))
            return colour;
        return Apply_Interior_Media(surface.ray, surface.hit.Depth, colour, context);
    }

private:
    void light_layer(const Finish& finish, const Vector& normal, const Colour& layer_pigment)
    {
        if (Steps::walks_layers && ++lit_layers > MOST_LIT_LAYERS)
            Fatal_Error("Too many texture layers.");

        const double opacity = visibility * opacity_of(layer_pigment);
        const Colour ambient = ambient_term(layer_pigment, opacity, finish);
        if (Steps::gathers_radiosity && options.Radiosity && !radiosity_factor)
            sample_radiosity(finish, ambient);
        colour += radiosity_factor ? ambient * *radiosity_factor : ambient;
        colour += direct_light({finish, normal, layer_pigment, opacity}, surface, lights);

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
    const Steps::Shared_Lights lights; ///< through which the layers share their shadow tests; null for a single layer
    const Trace_Context& context;      ///< of the ray
    const int texture_depth;           ///< of the plain texture among those that hold it

    Colour colour;
    Colour attenuation{1, 1, 1, 1, 1}; ///< the product of the pigments so far
    double visibility = 1;             ///< of what lies below the layers so far
    Colour pigment;                    ///< of the last layer that was evaluated, where they are walked
    Vector top_normal;
    std::optional<Colour> radiosity_factor;
    typename Steps::Mirrors mirrors;
    int lit_layers = 0;
    bool any_found = false;
    bool totally_reflected = false;
};

template <class Steps = Every_Step>
Colour Lit_Texture(const Texture& texture, const Vector& point, int depth, Surface& surface,
                   typename Steps::Shared_Lights lights)
{
    Layer_Stack<Steps> layers(surface, lights, depth);
    layers.light_layers(texture, point);
    layers.add_refraction();
    layers.add_reflections(texture);
    return layers.result();
}

/// The texture of an object that wears one plain texture of one layer, whose shadow tests need no list to be shared.
const Texture* single_layer(const Object& object)
{
    const Texture* const texture = object.Texture.get();
    const bool single =
        !object.Flags.has(MULTITEXTURE_FLAG) && texture && texture->is_plain() && texture->Layers.size() == 1;
    return single ? texture : nullptr;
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
    if (texture && Unbent_Plain_Layer::fits(texture->Layers.front(), *hit.Object, ray, context)) {
        Surface surface(hit, ray, facing, context, Surface::Untextured{});
        add_texture(sum, Lit_Texture<Unbent_Plain_Layer>(*texture, hit.IPoint, 0, surface, nullptr), 1);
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
