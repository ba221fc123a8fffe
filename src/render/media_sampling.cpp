#include "render/media_sampling.h"

#include "core/counters.h"
#include "core/messages.h"
#include "render/frame.h"
#include "render/interior_stack.h"
#include "render/light_beams.h"
#include "render/shadows.h"
#include "textures/random.h"

namespace halcyra {
namespace {

/// A light that may shine on the ray, and where.
struct Light_List_Entry {
    Light_Source* light;
    Closed_Range range;
};

/// A stretch of the ray on which some light shines, or none.
struct Lit_Interval {
    bool lit;
    double start, end;
};

/// A piece of the ray, with the sums of the samples taken in it.
struct Media_Interval {
    bool lit;
    double start, length;
    int samples = 0;
    Colour optical_depth = {}, light = {}, squared_light = {};
};

/// Kept from ray to ray. One set is enough: all that sampling spawns is shadow rays, and those use none of it.
struct Working_Lists {
    Tracked_Vector<Light_List_Entry, "light list"> lights;
    Tracked_Vector<Closed_Range, "temp data"> beams;
    Tracked_Vector<Lit_Interval, "lit interval"> parts;
    Tracked_Vector<Media_Interval, "media intervals"> intervals;
} working;

template <class Visit>
void for_each_medium(Media_Lists lists, const Visit& visit)
{
    for (const Media_List* list : lists)
        for (const Media& medium : *list)
            visit(medium);
}

/// The first medium with the most intervals. Its settings rule the sampling of all.
const Media& governing_medium(Media_Lists lists)
{
    const Media* governing = &lists.front()->front();
    for_each_medium(lists, [&](const Media& medium) {
        if (medium.intervals > governing->intervals)
            governing = &medium;
    });
    return *governing;
}

bool takes_part(const Media& medium, const Light_Source& light)
{
    return in_light_group(light, medium.light_group, medium.light_group_negated);
}

/// Beer's law, as a factor that leaves filter and transmit alone.
Colour transmittance(const Colour& optical_depth)
{
    const float red = std::exp(-optical_depth.red);
    const auto channel = [&](float depth) { return depth == optical_depth.red ? red : std::exp(-depth); };
    return {red, channel(optical_depth.green), channel(optical_depth.blue), 1, 1};
}

/// How strongly light is scattered, by the cosine between the ray and the way to the light.
double phase_function(const Media& medium, double cosine)
{
    const double forward_8 = sqr(sqr(sqr((1 + cosine) / 2)));
    switch (medium.scattering_type) {
    case Scattering_Type::Mie_Hazy: return 0.576655375 * (1 + 9 * forward_8);
    case Scattering_Type::Mie_Murky: return 0.495714547 * (1 + 50 * sqr(sqr(forward_8)));
    case Scattering_Type::Rayleigh: return 0.799372013 * (1 + sqr(cosine));
    case Scattering_Type::Henyey_Greenstein: {
        const double g = medium.eccentricity;
        const double base = 1 + sqr(g) - 2 * g * cosine;
        return base > 0 ? (1 - sqr(g)) / (base * std::sqrt(base)) : 0;
    }
    default: return 1;
    }
}

void Build_Media_Light_List(const Line& ray, double depth)
{
    working.lights.clear();
    for (Light_Source* light : frame.light_sources)
        if (const auto range = lit_segment(*light, ray, depth))
            working.lights.push_back({light, *range});
}

/// Cuts the ray into parts that are lit and unlit by turns, merging the beams that overlap.
void Build_Lit_Intervals(double depth)
{
    working.beams.clear();
    for (const Light_List_Entry& entry : working.lights)
        working.beams.push_back(entry.range);
    std::ranges::sort(working.beams, {}, &Closed_Range::low);

    auto& parts = working.parts;
    parts.clear();
    double reached = 0;
    for (const Closed_Range& beam : working.beams) {
        if (beam.low > reached)
            parts.push_back({false, reached, beam.low});
        if (parts.empty() || !parts.back().lit)
            parts.push_back({true, beam.low, beam.high});
        reached = parts.back().end = std::max(parts.back().end, beam.high);
    }
    if (depth > reached || parts.empty())
        parts.push_back({false, reached, depth});
}

/// Shares the medium's intervals out among the parts, by weight, and at least one to each.
void Build_Media_Intervals(const Media& governing)
{
    int parts_left = static_cast<int>(working.parts.size());
    int intervals_left = governing.intervals;
    if (intervals_left < parts_left)
        Fatal_Error("Too few sampling intervals.\n");

    const double ratio = std::clamp(governing.ratio, 0.0, 1.0);
    const auto weight = [&](const Lit_Interval& part) { return part.lit ? ratio : 1 - ratio; };
    double total_weight = 0;
    for (const Lit_Interval& part : working.parts)
        total_weight += weight(part);

    working.intervals.clear();
    for (const Lit_Interval& part : working.parts) {
        const int spare = intervals_left - parts_left;
        const int share =
            working.parts.size() == 1 ? spare : to_integer(governing.intervals * weight(part) / total_weight);
        const int pieces = 1 + std::min(share, spare);
        const double length = (part.end - part.start) / pieces;
        for (int i = 0; i < pieces; ++i)
            working.intervals.push_back({part.lit, part.start + i * length, length});
        intervals_left -= pieces;
        --parts_left;
    }
}

/// The light of all sources at a depth of the ray, each weighted by how much of it the media turn into the ray.
Colour incoming_light(Media_Lists lists, const Ray& ray, double depth, const Trace_Context& context)
{
    Colour sum;
    for (const auto& [light, range] : working.lights) {
        const auto incident =
            range.contains(depth) ? light_seen_from_point(*light, ray, ray.at(depth), context) : std::nullopt;
        if (!incident)
            continue;
        const double cosine = dot(incident->direction, ray.Direction);
        double phase = 0;
        for_each_medium(lists, [&](const Media& medium) {
            if (takes_part(medium, *light))
                phase += phase_function(medium, cosine);
        });
        sum += incident->colour * (phase / static_cast<double>(lists.size()));
    }
    return sum;
}

/// Adds one sample, from a random point of the interval, to its sums.
void Sample_Media(Media_Lists lists, const Ray& ray, Media_Interval& interval, const Trace_Context& context)
{
    count(Counter::Media_Samples);
    const double offset = random_fraction() * interval.length;
    const double depth = interval.start + offset;

    Colour extinction, emitted, scattering;
    bool scatters = false;
    for_each_medium(lists, [&](const Media& medium) {
        const Colour density = Media_Density(medium, ray.at(depth));
        extinction += density * medium.extinction_colour;
        emitted += density * medium.emission;
        scattering += density * medium.scattering;
        scatters |= medium.has_scattering;
    });
    if (scatters && interval.lit)
        emitted += scattering * incoming_light(lists, ray, depth, context);

    const Colour light = emitted * transmittance(extinction * offset) * interval.length;
    interval.optical_depth += extinction * interval.length;
    interval.light += light;
    interval.squared_light += light * light;
    ++interval.samples;
}

/// Whether the variance of the interval's mean light is still too large in some channel.
bool is_uncertain(const Media_Interval& interval, const Media& governing)
{
    const Colour mean = interval.light / interval.samples;
    const Colour variance = (interval.squared_light / interval.samples - mean * mean) / interval.samples;
    return std::max({variance.red, variance.green, variance.blue}) >= sample_threshold(governing, interval.samples);
}

void sample_intervals(Media_Lists lists, const Ray& ray, const Media& governing, const Trace_Context& context)
{
    count(Counter::Media_Intervals, working.intervals.size());
    for (Media_Interval& interval : working.intervals)
        while (interval.samples < governing.samples_min)
            Sample_Media(lists, ray, interval, context);

    if (governing.samples_max > governing.samples_min)
        for (Media_Interval& interval : working.intervals)
            while (interval.samples <= governing.samples_max && is_uncertain(interval, governing))
                Sample_Media(lists, ray, interval, context);
}

/// Room for the media of every interior that a ray can be inside.
using Media_List_Buffer = std::array<const Media_List*, RAY_INTERIOR_CAPACITY>;

Media_Lists interior_media(const Ray& ray, Media_List_Buffer& buffer)
{
    std::size_t size = 0;
    if (all_interiors_hollow(ray))
        for (const Interior* interior : ray.interiors())
            if (!interior->Media_List.empty())
                buffer[size++] = &interior->Media_List;
    return {buffer.data(), size};
}

} // namespace

Colour Integrate_Media(Media_Lists lists, const Ray& ray, double depth, const Colour& colour,
                       const Trace_Context& context)
{
    if (lists.empty())
        return colour;
    const Media& governing = governing_medium(lists);
    Build_Media_Light_List(ray, depth);
    Build_Lit_Intervals(depth);
    Build_Media_Intervals(governing);
    sample_intervals(lists, ray, governing, context);

    // From the eye outwards: each interval's light is dimmed by all before it.
    Colour optical_depth, light;
    for (const Media_Interval& interval : working.intervals) {
        light += transmittance(optical_depth) * interval.light / interval.samples;
        optical_depth += interval.optical_depth / interval.samples;
    }
    return transmittance(optical_depth) * colour + rgb_of(light);
}

Colour Integrate_Shadow_Media(Media_Lists lists, const Ray& ray, double depth, const Colour& colour,
                              const Light_Source& light)
{
    bool dims = false;
    for_each_medium(lists, [&](const Media& medium) { dims |= medium.has_extinction; });
    if (!dims)
        return colour;
    const Media& governing = governing_medium(lists);
    const double length = depth / governing.intervals;

    Colour extinction;
    for (int interval = 0; interval < governing.intervals; ++interval) {
        count(Counter::Media_Intervals);
        for (int sample = 0; sample < governing.samples_min; ++sample) {
            count(Counter::Media_Samples);
            const Vector point = ray.at((interval + random_fraction()) * length);
            for_each_medium(lists, [&](const Media& medium) {
                if (takes_part(medium, light))
                    extinction += Media_Density(medium, point) * medium.extinction_colour;
            });
        }
    }
    return transmittance(extinction * (length / governing.samples_min)) * colour;
}

Colour Apply_Interior_Media(const Ray& ray, double depth, const Colour& colour, const Trace_Context& context)
{
    Media_List_Buffer buffer;
    return Integrate_Media(interior_media(ray, buffer), ray, depth, colour, context);
}

Colour Apply_Shadow_Interior_Media(const Ray& ray, double depth, const Colour& colour, const Light_Source& light)
{
    Media_List_Buffer buffer;
    return Integrate_Shadow_Media(interior_media(ray, buffer), ray, depth, colour, light);
}

void Free_Media_Lists()
{
    working = {};
}

} // namespace halcyra
