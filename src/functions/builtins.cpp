#include "functions/builtins.h"

#include "core/text.h"
#include "functions/evaluation.h"
#include "textures/pigment.h"

namespace halcyra {
namespace {

constexpr double RADIANS_PER_DEGREE = 0.01745329251994;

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
    const Call_Guard guard;
    const Colour colour = Compute_Pigment(*function.pigment, point, nullptr).colour;
    return (colour.red + colour.green / LOW_BYTE_STEPS) * HEIGHT_SCALE;
}

constexpr Builtin BASIC_BUILTINS[] = {
    {COMPILED_FUNCTION_NAME, Evaluate_Compiled_Function},
    {PIGMENT_FUNCTION_NAME, iso_pigment},
    {"R", [](const Function&, const Vector& at) { return length(at); }},
    {"TH", [](const Function&, const Vector& at) { return std::atan2(at.x, at.z); }},
    {"PH", [](const Function&, const Vector& at) { return std::atan2(radius_of(at.x, at.z), at.y); }},
    {"sphere", [](const Function& function, const Vector& at) { return length(at) - function.params[0]; }},
};

} // namespace

Builtin_Function Find_Builtin_Function(std::string_view name)
{
    const std::span<const Builtin> Builtin_Table[] = {BASIC_BUILTINS, SHAPE_BUILTINS, FRACTAL_BUILTINS,
                                                      ALGEBRAIC_BUILTINS, GRID_BUILTINS};
    for (const auto family : Builtin_Table)
        for (const Builtin& builtin : family)
            if (equal_ignoring_case(builtin.name, name))
                return builtin.function;
    return nullptr;
}

UV_Vect turned(const UV_Vect& point, double angle)
{
    if (angle == 0)
        return point;
    const double cosine = std::cos(angle * RADIANS_PER_DEGREE);
    const double sine = std::sin(angle * RADIANS_PER_DEGREE);
    return {point.u * cosine - point.v * sine, point.u * sine + point.v * cosine};
}

} // namespace halcyra
