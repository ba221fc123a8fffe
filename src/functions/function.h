// User functions: a compiled expression, a built-in with its parameters, or a pigment.
#pragma once

#include "core/owners.h"
#include "core/vector.h"
#include "functions/byte_code.h"

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <vector>

namespace halcyra {

struct Function;
struct Library_Struct;
struct Pigment;

using Builtin_Function = double (*)(const Function&, const Vector& point);
using Builtin_Bounds = Interval (*)(const Function&, const Interval& x, const Interval& y, const Interval& z);

/// As many as any built-in reads. Those that the scene leaves out are 0.
using Parameters = std::array<double, 10>;

/// The two corners of an isosurface's container. Of a sphere they hold the centre and, in x, the radius.
struct Container_Corners {
    Vector Corner1 = uniform_vector(-1);
    Vector Corner2 = uniform_vector(1);
};

/// A parsed function lives until Destroy_All_Functions, so identifiers, patterns and callers just point to it. An
/// isosurface, which changes its function, has a copy.
struct Function {
    std::string name;                   ///< of the built-in that evaluates it
    Builtin_Function builtin = nullptr; ///< null until Load_Function
    Builtin_Bounds bounds = nullptr;    ///< null where the built-in has no form for intervals

    Byte_Code code;
    std::bitset<VARIABLE_COUNT> var_mask; ///< the variables that the expression names

    Parameters params{};
    const Library_Struct* library = nullptr;
    const Pigment* pigment = nullptr;
    Tracked_Vector<double, "mf exponents"> MF_Exponents; ///< a ridged multifractal's, derived by Load_Function

    // What an isosurface sets in its copy
    double sign = 1;
    double threshold = 0;
    double max_gradient = 1.1;
    std::optional<Container_Corners> container;

    bool is_compiled() const { return !code.numbers.empty(); }
    bool calls_func3d() const { return !code.callees.empty(); }
};

/// Keeps a function for as long as the scene lasts.
Function& keep_function(Function function);

/// The same for what functions point to.
const Pigment& keep_pigment(Owned<Pigment> pigment);
const Library_Struct& keep_library(Library_Struct library);

/// Binds a function to the built-in of its name, and derives from the parameters what the built-in reads; a fatal error
/// when there is none.
void Load_Function(Function& function);

/// Frees all that was kept, once the scene is destroyed. Safe when there is nothing.
void Destroy_All_Functions();

struct Found_Gradient {
    std::string name;
    double gradient;
};

/// The steepest slope that each isosurface with `eval` has met in this run, in the order in which they were made. The
/// list outlives the isosurfaces.
std::vector<Found_Gradient> found_gradients();

/// One isosurface's entry in that list. A copy starts an entry of its own. The serials count the watches made in the
/// run, so they also tell the isosurfaces of a frame apart.
class Gradient_Watch {
public:
    Gradient_Watch();
    Gradient_Watch(const Gradient_Watch&) : Gradient_Watch() {}
    Gradient_Watch& operator=(const Gradient_Watch&) = delete;

    /// Enters a slope that the search has met, unless the entry holds a steeper one.
    void record(const Function& function, double gradient) const;

    std::size_t serial() const { return number; }

    /// The serial that the next watch will take.
    static std::size_t next_serial();

private:
    std::size_t number;
};

} // namespace halcyra
