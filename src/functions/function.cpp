/*
 * Holds the functions, and the pigments and grids they point to, in lists that are emptied
 * together. Binding looks up a built-in by name and must come before the function is evaluated
 * through it. Apart from these lists, a log keeps the steepest gradient for each watch's serial,
 * and emptying the lists leaves it alone.
 */
#include "functions/function.h"

#include "core/messages.h"
#include "functions/builtins.h"
#include "functions/idata.h"
#include "textures/pattern_function.h"
#include "textures/pigment.h"

#include <map>

namespace halcyra {
namespace {

template <class Record>
using Record_List = Tracked_Vector<Owned<Record>, "function list">;

// Each record is allocated on its own, so references to it stay valid while the lists grow.
struct Kept_Records {
    Record_List<Function> Function_List;
    Record_List<Library_Struct> Library_List;
    Record_List<Pigment> pigments;
} kept;

struct Gradient_Log {
    std::size_t watches_made = 0;
    std::map<std::size_t, Found_Gradient> by_serial;
} gradient_log;

} // namespace

Function& keep_function(Function function)
{
    return *kept.Function_List.emplace_back(tracked_new<Function>("function", std::move(function)));
}

const Pigment& keep_pigment(Owned<Pigment> pigment)
{
    return *kept.pigments.emplace_back(std::move(pigment));
}

const Library_Struct& keep_library(Library_Struct library)
{
    return *kept.Library_List.emplace_back(tracked_new<Library_Struct>("library struct", std::move(library)));
}

void Destroy_All_Functions()
{
    kept = Kept_Records();
}

void Load_Function(Function& function)
{
    const Builtin_Forms* const forms = Find_Builtin_Function(function.name);
    if (!forms)
        Fatal_Error("cannot load function.");
    function.builtin = forms->at_point;
    function.bounds = forms->over_box;
    // Works from the parameters, so these must be set before the function is loaded.
    if (forms->derive)
        forms->derive(function);
}

double evaluate_pattern_function(Function& function, const Vector& point)
{
    return function.builtin(function, point);
}

std::vector<Found_Gradient> found_gradients()
{
    std::vector<Found_Gradient> gradients;
    gradients.reserve(gradient_log.by_serial.size());
    for (const auto& [serial, found] : gradient_log.by_serial)
        gradients.push_back(found);
    return gradients;
}

Gradient_Watch::Gradient_Watch() : number(gradient_log.watches_made++) {}

std::size_t Gradient_Watch::next_serial()
{
    return gradient_log.watches_made;
}

void Gradient_Watch::record(const Function& function, double gradient) const
{
    // The first record creates the entry with a gradient of 0; a watch that records nothing has
    // none. Slopes of 0.8, 2.5 and 1.9 leave 2.5.
    Found_Gradient& entry = gradient_log.by_serial[number];
    entry.name = function.name;
    entry.gradient = std::max(entry.gradient, gradient);
}

} // namespace halcyra
