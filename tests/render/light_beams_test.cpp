/*
 * Checks lit_segment against a pointwise definition of the beam. For random lights and rays it
 * steps along the ray and compares the segment with in_beam at each depth. A lit point outside the
 * segment fails for every beam, an unlit point inside it only where the segment must be exact.
 */
#include "render/light_beams.h"

#include "render/light_source.h"

#include <gtest/gtest.h>
#include <random>

namespace halcyra {
namespace {

// Needs a light with a unit Direction. Falloff is a cosine for a spotlight, so -0.5 opens the cone
// to 120° from its axis, but a radius for a cylinder.
bool in_beam(const Light_Source& light, const Vector& point)
{
    const Vector offset = point - light.Center;
    const double along = dot(offset, light.Direction);
    if (light.Light_Kind == Light_Type::Spotlight)
        return along > light.Falloff * length(offset);
    return along > 0 && length(offset - along * light.Direction) < light.Falloff;
}

TEST(LightBeams, TheLitSegmentHoldsEveryPointOfTheRayThatIsInTheBeam)
{
    constexpr double DEPTH = 12;
    const struct {
        Light_Type kind;
        double falloff;
        bool exact; ///< for a ray that runs with the light, it holds no other point
    } beams[] = {{Light_Type::Spotlight, 0.9, true},
                 {Light_Type::Spotlight, 0.3, true},
                 {Light_Type::Spotlight, -0.5, false},
                 {Light_Type::Cylinder, 2, false}};

    // The default seed repeats the same sequence in every run, so the falloff and trial in a
    // failure message lead back to the case.
    std::mt19937 generator;
    std::uniform_real_distribution<double> coordinate(-4, 4);
    const auto any_vector = [&] { return Vector{coordinate(generator), coordinate(generator), coordinate(generator)}; };

    const auto light = Create_Light_Source();
    for (const auto& [kind, falloff, exact] : beams)
        for (int trial = 0; trial < 500; ++trial) {
            light->Light_Kind = kind;
            light->Falloff = falloff;
            light->Center = any_vector();
            light->Direction = normalised(any_vector());
            const Line ray{any_vector(), normalised(any_vector())};
            const auto segment = lit_segment(*light, ray, DEPTH);
            const bool tight = exact && dot(ray.Direction, light->Direction) > 0;
            for (double depth = 0.1; depth < DEPTH; depth += 0.2) {
                const bool covered = segment && segment->contains(depth), lit = in_beam(*light, ray.at(depth));
                ASSERT_TRUE(covered == lit || (covered && !tight)) << "falloff " << falloff << ", trial " << trial;
            }
        }
}

} // namespace
} // namespace halcyra
