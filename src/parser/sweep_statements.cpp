/*
 * Reads the statements of four swept shapes: each item reader collects points or spheres in a
 * list, checks them as far as the scene's author can get them wrong, and passes the list to the
 * shape's Create function. The public functions only hand their item reader to
 * parse_object_statement. The readers take their items in a fixed order, with the kind of curve
 * and the count before the points, because the least count depends on the kind. Options that end
 * up as flags or fields of the object are set after it is created.
 */
#include "parser/sweep_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "shapes/lathe.h"
#include "shapes/prism.h"
#include "shapes/sphere_sweep.h"
#include "shapes/surface_of_revolution.h"

namespace halcyra {
namespace {

// The smallest count allowed, as a number for the test and as a word for the error message.
struct Least_Count {
    int points;
    const char* in_words;
};

struct Spline_Keyword {
    Token_Id id;
    Spline_Kind kind;
    const char* name;
    Least_Count for_lathe, for_prism;
};

// The first row also serves statements that name no spline, so the linear one has to stay in
// front.
constexpr Spline_Keyword SPLINE_KEYWORDS[] = {
    {Token_Id::Linear_Spline, Spline_Kind::Linear, "linear", {2, "two"}, {3, "three"}},
    {Token_Id::Quadratic_Spline, Spline_Kind::Quadratic, "quadratic", {3, "three"}, {5, "five"}},
    {Token_Id::Cubic_Spline, Spline_Kind::Cubic, "cubic", {4, "four"}, {6, "six"}},
    {Token_Id::Bezier_Spline, Spline_Kind::Bezier, "Bezier", {4, "four"}, {4, "four"}},
};

/// The last of the spline keywords that follow, or `spline` when none does.
Spline_Keyword parse_spline_keywords(Spline_Keyword spline = SPLINE_KEYWORDS[0])
{
    for (;;) {
        const auto keyword = std::ranges::find(SPLINE_KEYWORDS, Get_Token().Id, &Spline_Keyword::id);
        if (keyword == std::end(SPLINE_KEYWORDS)) {
            // The token that ended the run belongs to the caller, who reads on from it.
            Unget_Token();
            return spline;
        }
        spline = *keyword;
    }
}

int parse_point_count(const char* shape, const Spline_Keyword& spline, const Least_Count& least)
{
    const int number = parse_integer();
    // A Bezier count of 6 fails here, as 6 % 4 is 2. A count of 0 passes, and is caught by the
    // least count below.
    if (spline.kind == Spline_Kind::Bezier && number % 4 != 0)
        Fatal_Error("%s with Bezier splines must have four points per segment.", shape);
    if (number < least.points)
        Fatal_Error("%s with %s splines must have at least %s points.", shape, spline.name, least.in_words);
    return number;
}

UV_Vect next_point()
{
    // The comma may stand before every point, the first one included, where it follows the count.
    optional_comma();
    return Parse_UV_Vector();
}

Owned<Object> parse_lathe_items()
{
    const Spline_Keyword spline = parse_spline_keywords();
    const int number = parse_point_count("Lathe", spline, spline.for_lathe);
    Tracked_Vector<UV_Vect, "temporary lathe points"> points;
    // Only the inner points are refused for a negative u: of four points, those with i = 1 and i =
    // 2. The first and the last may have one, whatever the kind of spline.
    for (int i = 0; i < number; ++i)
        if (points.emplace_back(next_point()).u < 0 && i > 0 && i < number - 1)
            Fatal_Error("Incorrect point in lathe.");
    return Create_Lathe(spline.kind, points);
}

Owned<Object> parse_prism_items()
{
    Spline_Keyword spline = parse_spline_keywords();
    Sweep_Kind sweep = Sweep_Kind::Linear;
    // Spline and sweep keywords may come in any order, and the last of each sort counts. The
    // spline found so far is passed back in, so that in "cubic_spline conic_sweep" the second
    // call, which finds no spline keyword, returns the cubic one and not the default.
    for (;; spline = parse_spline_keywords(spline))
        if (accept(Token_Id::Linear_Sweep))
            sweep = Sweep_Kind::Linear;
        else if (accept(Token_Id::Conic_Sweep))
            sweep = Sweep_Kind::Conic;
        else
            break;

    const double first_height = Parse_Float();
    optional_comma();
    const Closed_Range heights = range_of({first_height, Parse_Float()});
    optional_comma();
    Tracked_Vector<UV_Vect, "temporary prism points"> points;
    for (int left = parse_point_count("Prism", spline, spline.for_prism); left > 0; --left)
        points.push_back(next_point());
    const bool has_caps = !accept(Token_Id::Open);

    const auto open_curve = weld_curves(spline.kind, points);
    // weld_curves gives a point when a curve is left open. A linear prism is closed by adding that
    // point to the list. One of another kind is still created and returned, but marked as
    // degenerate.
    const bool ignored = open_curve && spline.kind != Spline_Kind::Linear;
    if (ignored) {
        Scene_Warning(0, "Prism not closed. Ignoring it.");
    } else if (open_curve) {
        Scene_Warning(0, "Linear prism not closed. Closing it.");
        points.push_back(*open_curve);
    }

    auto prism = Create_Prism(spline.kind, sweep, heights, points);
    prism->Flags.set(CLOSED_FLAG, has_caps);
    prism->Flags.set(DEGENERATE_FLAG, ignored);
    return prism;
}

Owned<Object> parse_sor_items()
{
    const int number = parse_integer();
    if (number < 4)
        Fatal_Error("Surface of revolution must have at least four points.");
    Tracked_Vector<UV_Vect, "temporary surface of revolution points"> points;
    for (int i = 0; i < number; ++i) {
        const UV_Vect point = next_point();
        // The inner points must rise strictly in v: of five points, the one at i = 2 must lie
        // above that at 1, and 3 above 2. The first and the last may have any v. Testing i < 2
        // first also keeps back() from being called on the empty list.
        const bool in_order = i < 2 || i == number - 1 || point.v > points.back().v;
        if (point.u < 0 || !in_order)
            Fatal_Error("Incorrect point in surface of revolution.");
        points.push_back(point);
    }
    const bool has_discs = !accept(Token_Id::Open);

    auto sor = Create_Sor(points);
    sor->Flags.set(CLOSED_FLAG, has_discs);
    return sor;
}

// Unlike the spline of a lathe or a prism, the interpolation has no default, so a missing keyword
// is an error.
Spline_Kind parse_interpolation()
{
    switch (Get_Token().Id) {
    case Token_Id::Linear_Sphere_Sweep: return Spline_Kind::Linear;
    case Token_Id::Catmull_Rom_Spline_Sphere_Sweep: return Spline_Kind::Cubic;
    case Token_Id::B_Spline_Sphere_Sweep: return Spline_Kind::B_Spline;
    default: Fatal_Error("Invalid type of interpolation.");
    }
}

Owned<Object> parse_sphere_sweep_items()
{
    const Spline_Kind interpolation = parse_interpolation();
    optional_comma();
    const int number = parse_integer();
    // The least count comes from the basis itself, so it follows the interpolation without a table
    // of its own.
    if (const int least = static_cast<int>(basis_of(interpolation).points); number < least)
        Fatal_Error("Sphere sweep with this interpolation must have at least %d spheres.", least);

    Modeling_Spheres spheres;
    for (int i = 0; i < number; ++i) {
        optional_comma();
        const Vector center = Parse_Vector();
        optional_comma();
        spheres.push_back({center, Parse_Float()});
    }

    auto sweep = Create_Sphere_Sweep(interpolation, std::move(spheres));
    // Without the keyword, the tolerance stays as Create_Sphere_Sweep left it.
    if (accept(Token_Id::Sphere_Sweep_Depth_Tolerance))
        sweep->Depth_Tolerance = Parse_Float();
    return sweep;
}

} // namespace

Owned<Object> Parse_Lathe()
{
    return parse_object_statement(parse_lathe_items);
}

Owned<Object> Parse_Prism()
{
    return parse_object_statement(parse_prism_items);
}

Owned<Object> Parse_Sor()
{
    return parse_object_statement(parse_sor_items);
}

Owned<Object> Parse_Sphere_Sweep()
{
    return parse_object_statement(parse_sphere_sweep_items);
}

} // namespace halcyra
