#include "functions/builtins.h"

#include "core/text.h"
#include "functions/evaluation.h"
#include "textures/blend_map.h"

namespace halcyra {
namespace {

using std::atan2;

/// A pigment is read as a height of 16 bits, with red as the high byte and green as the low one.
constexpr double LOW_BYTE_STEPS = 255;
constexpr double HEIGHT_SCALE = 0.996093;

double Evaluate_Compiled_Function(const Function& function, const Vector& point)
{
    return Evaluate_Function(function, {point.x, point.y, point.z});
}

double iso_pigment(const Function& function, const Vector& point)
{
    if (!function.pigment)
        return 0;
    const Pigment& pigment = *function.pigment;
    const Call_Guard guard(pigment.Map ? pigment.Map->Depth : 1); // the next function may lie under all of its maps
    const Colour colour = Compute_Pigment(pigment, point, nullptr).colour;
    return (colour.red + colour.green / LOW_BYTE_STEPS) * HEIGHT_SCALE;
}

constexpr auto distance = [](auto x, auto y, auto z, const Parameters&) { return radius_of(x, y, z); };
constexpr auto longitude = [](auto x, auto, auto z, const Parameters&) { return atan2(x, z); };
constexpr auto polar_angle = [](auto x, auto y, auto z, const Parameters&) { return atan2(radius_of(x, z), y); };
constexpr auto sphere = [](auto x, auto y, auto z, const Parameters& p) { return radius_of(x, y, z) - p[0]; };

constexpr Builtin BASIC_BUILTINS[] = {
    {COMPILED_FUNCTION_NAME, Evaluate_Compiled_Function},
    {PIGMENT_FUNCTION_NAME, iso_pigment},
    {"R", formula<distance>},
    {"TH", formula<longitude>},
    {"PH", formula<polar_angle>},
    {"sphere", formula<sphere>},
};

} // namespace

const Builtin_Forms* Find_Builtin_Function(std::string_view name)
{
    const std::span<const Builtin> Builtin_Table[] = {BASIC_BUILTINS, SHAPE_BUILTINS, FRACTAL_BUILTINS,
                                                      ALGEBRAIC_BUILTINS, GRID_BUILTINS};
    for (const auto family : Builtin_Table)
        for (const Builtin& builtin : family)
            if (equal_ignoring_case(builtin.name, name))
                return &builtin.forms;
    return nullptr;
}

} // namespace halcyra
