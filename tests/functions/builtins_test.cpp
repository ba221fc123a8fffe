/*
 * Compares built-in functions with formulas written in the scene language itself. A table pairs
 * each name with a formula text; both are parsed into one function of their difference, which must
 * vanish at random points. The same table then serves to check the bounds of the builtins when an
 * expression calls them. Special parameters, and functions without a row, are checked at one fixed
 * point against known values. A new row is picked up by both table tests.
 */
#include "core/numbers.h"
#include "core/text.h"
#include "parsed_function.h"

#include <gtest/gtest.h>

#include <set>

namespace halcyra {
namespace {

/// The formulas are function bodies themselves, over the parameters P0 to P9 and these helpers.
const std::string HELPERS = R"(
    #declare Pi = pi;
    #declare R2 = function { x^2 + y^2 + z^2 }
    #declare R = function { sqrt(R2(x, y, z)) }
    #declare If = function { (y + z + (z - y) * x / abs(x)) / 2 }   // y for a negative x, z for a positive one
    #declare Angle = function { 2 * atan(x / (R(x, y, 0) + y)) }    // of the sine x and the cosine y
    #declare Wrap = function { (x % y + y) % y }
    #declare TurnX = function { x * cos(z * Pi / 180) - y * sin(z * Pi / 180) }
    #declare TurnY = function { x * sin(z * Pi / 180) + y * cos(z * Pi / 180) }
    #declare Section = function { (abs(x)^(2/P5) + abs(y)^(2/P5))^(P5/2) }
    #declare Turned = function { Section(TurnX(x, y, P6), TurnY(x, y, P6), 0) }
    #declare E = function { exp(-P1 * (x^2 + P0 * (y^2 + z^2))) }
    #declare Thread = function { R(P2 * (Wrap(x, 2*y, 0) - y), P4 * z, 0) }
    #declare Hex = function { If(R2(sqrt(3)/2 - abs(x), 1.5 - abs(y), 0) - R2(x, y, 0), -1, 1) }
    #declare HexU = function { If(Hex(x, y, 0), sqrt(3)/2 - abs(x), abs(x)) }
    #declare HexV = function { If(Hex(x, y, 0), 1.5 - abs(y), abs(y)) }
)";

/// A formula that calls a part of itself as F.
std::string with_step(const std::string& step, const std::string& formula)
{
    // F is declared inside the body of the formula that uses it, so each formula can have its own.
    // The parentheses keep the formula whole.
    return "#declare F = function { " + step + " } (" + formula + ")";
}

// A polynomial surface, scaled by P0 and clamped to plus or minus `limit`. The limit is a text
// because some functions take it from a parameter, as in "P1".
std::string surface(const std::string& polynomial, const std::string& limit = "10")
{
    return "max(-" + limit + ", min(" + limit + ", P0 * (" + polynomial + ")))";
}

/// Revolved or extruded, as the three parameters from `first` on say.
std::string curve(int first, const std::string& polynomial, const std::string& limit = "10")
{
    // For a `first` of 3 the point becomes its distance from the y axis less P4, with y kept, and
    // is turned by P5 degrees.
    const std::string turn = formatted("(R(x, 0, z) - P%d, y, P%d)", first + 1, first + 2);
    // The sign of P3 then chooses: a negative one takes F(x, y, 0), the curve extruded along z,
    // and a positive one takes the revolved curve. It must not be 0, where If divides by zero.
    const std::string selected =
        formatted("If(P%d, F(x, y, 0), F(TurnX%s, TurnY%s, 0))", first, turn.c_str(), turn.c_str());
    return with_step(polynomial, surface(selected, limit));
}

std::string periodic(const std::string& formula)
{
    // P1 scales the point and P0 the result.
    return with_step(formula, "P0 * F(P1*x, P1*y, P1*z)");
}

std::string hexagons(const std::string& formula)
{
    // Folds the plane into one cell, √3 wide and 3 high, with its middle at 0: an x of 2 becomes 2
    // - 1.732 - 0.866 = -0.598.
    const std::string folded = "(abs(x) % sqrt(3) - sqrt(3)/2, abs(y) % 3 - 1.5, 0)";
    // HexU and HexV measure from the middle of the cell or from its corner, whichever is nearer.
    // The folded point (0.8, 1.4) is nearer to the corner and becomes (0.066, 0.1). The formula
    // thus sees one hexagon, and in it no negative coordinates.
    return with_step(formula, "F(HexU" + folded + ", HexV" + folded + ", 0)");
}

// Wrap folds the phase of the P0 strands into one turn, and subtracting Pi centres it, so that a
// point is measured against the nearest strand. The phase grows by P0*P1 for each unit of y, and
// dividing by P1*P0 turns it back into a height.
const std::string HELIX1 =
    "min(Turned(R(x,0,z) - P3, (Wrap(P0*Angle(z,x,0) + P0*P1*y, 2*Pi, 0) - Pi)/P4/(P1*P0), 0), R(x,0,z) + P3) - P2";
// Turns the point about the y axis by P1*y, which straightens the helix, and measures a section
// centred at the distance P3.
const std::string HELIX2 = "Section(x*cos(P1*y) + z*sin(P1*y) - P3, z*cos(P1*y) - x*sin(P1*y), 0) - P2";
// Each turn moves the arm outwards by P0, so the remainder by P0, less half of it, is the distance
// from the nearest arm. The last term cuts the spiral off at a sphere of radius P2.
const std::string SPIRAL =
    "max(min(Section((Angle(z,x,0)*P0/(2*Pi) + R(x,0,z)) % P0 - P0/2, y, 0), R(x,y,z)) - P1, R(x,y,z) - P2)";
// Two sets of threads run along z and two along x. At the crossing x = P0, z = P1 the first set
// lies at y = -P3 and the third at +P3, which makes the mesh woven.
const std::string MESH = "Thread(x, P0, y - P3*cos(Pi*z/P1)) | Thread(x - P0, P0, y + P3*cos(Pi*z/P1)) | Thread(z, P1, "
                         "y + P3*cos(Pi*x/P0)) | Thread(z - P1, P1, y - P3*cos(Pi*x/P0))";

// Some formulas stand under two names: func_6, func_7, func_8 and func_14 repeat the helices, the
// spiral and the mesh. The names are texts that the bounds test looks up in a set of exceptions,
// so the spelling there must match this one exactly.
const struct {
    const char* name;
    std::string formula;
    // Where both sides sit at the limit they agree whatever the polynomial is, and the comparison
    // proves nothing.
    double scale = 1; ///< of P0, to bring a large polynomial within the limit
} FORMULAS[] = {
    {"R", "R(x,y,z)"},
    {"TH", "Angle(x,z,0)"},
    {"PH", "acos(y/R(x,y,z))"},
    {"sphere", "R(x,y,z) - P0"},
    {"iso_pigment", "0"},
    {"HeLiX1", HELIX1},
    {"helix2", HELIX2},
    {"spiral", SPIRAL},
    {"mesh1", MESH},
    {"rounded_box", "R(x,y,z) - P0 - 1e-6"},
    {"torus", "R(R(x,0,z) - P0, y, 0) - P1"},
    {"superellipsoid", "1 - (abs(z)^(2/P1) + (abs(x)^(2/P0) + abs(y)^(2/P0))^(P0/P1))^(P1/2)"},
    {"func_0", "sqrt(P0^2*x^2 + P1^2*y^2 + P2^2*z^2)"},
    {"func_1", "-(P1*(1 - min(1, P2^2*R2(x + P0/2,y,z)))^2 + P3*(1 - min(1, P4^2*R2(x - P0/2,y,z)))^2)"},
    {"func_2", "P3 - P2*(E(x,y,z) + E(y,x,z) + E(z,x,y))"},
    {"func_2b", "P3 - P2*(exp(-P1*R2(x - P0,y,z)) + exp(-P1*R2(x,y,z)))"},
    {"func_3", "P3 - P2*(E(x,y,z) & E(y,x,z) & E(z,x,y))"},
    {"func_4", "P3 - P2*(E(x,y,z) | E(y,x,z) | E(z,x,y))"},
    {"func_5", "P2*(E(x,y,z) + E(y,x,z) + E(z,x,y) - P4*exp(-P3*R2(x,y,z)))"},
    {"func_6", HELIX1},
    {"func_7", HELIX2},
    {"func_8", SPIRAL},
    {"func_9", "R(x,0,z) - max(P0 + P1*y + P2*y^2 + P3*y^3 + P4*y^4, -5)"},
    {"func_10", "y - P0*cos(P1*x)*cos(P2*z)*exp(-P3*(x^2 + z^2))"},
    {"func_11", "-0.1*((4*R2(x,y,z)*exp(-0.66666666*R(x,y,z))*(3*cos(Angle(R(x,0,z),y,0))^2 - 1))^2 - 12)"},
    {"func_12",
     with_step("P4 + P3*cos(P7*Angle(P8*x, y - P5, 0) + P9*z) - min(sqrt((y - P5)^2 + P6*x^2), y + P5)",
               "-max(P4 + P5 - P0 - R(x,0,z), F(Wrap(P1*Angle(x,z,0) + P2*Angle(R(x,0,z) - P0, y, 0), 2*Pi, 0) - Pi, "
               "R(R(x,0,z) - P0, y, 0), Angle(x,z,0)))")},
    {"func_13",
     "-max(P0/2 - R(x - P0/2,y,z), min(z, P0/2*cos(Angle(z,x,0)/2) - R(y, R(z, x + P0/4, 0) - 0.75*P0, 0)))"},
    {"func_14", MESH},
    {"func_16",
     with_step("P1 + P2*y + P3*y^2 + P4*y^3 + P5*y^4",
               "R(x, z - F(x,y,z), 0) | R(x - F(x,y,z)*sin(2*Pi/P0), z - F(x,y,z)*cos(2*Pi/P0), 0)")},
    {"hex_x", hexagons("If(y/x - tan(Pi/6), x, x/2 + y*sqrt(3)/2)")},
    {"hex_y", hexagons("If(y/x - tan(Pi/6), y, abs(y/2 - x*sqrt(3)/2))")},
    {"SchwarzG", periodic("sin(x)*cos(z) + sin(z)*cos(y) + sin(y)*cos(x)")},
    {"SchwarzP", periodic("cos(x) + cos(y) + cos(z)")},
    {"SchwarzD", periodic("sin(x)*cos(y - z) + cos(x)*sin(y + z)")},
    {"Neovius", periodic("3*(cos(x) + cos(y) + cos(z)) + 4*cos(x)*cos(y)*cos(z)")},
    {"PW", periodic("P2*(cos(x)*cos(y) + cos(y)*cos(z) + cos(z)*cos(x)) - P3*cos(x)*cos(y)*cos(z) + P4")},
    {"Bicorn", surface("y^2*(P1^2 - x^2 - z^2) - (x^2 + z^2 + 2*P1*y - P1^2)^2")},
    {"Bifolia", surface("-((R2(x,y,z))^2 - P1*y*(x^2 + z^2))")},
    {"Boy_surface",
     surface("P1*((108*sqrt(2)*x*z*(x^2 - 3*y^2) - 81*(x^2 + y^2)^2 - 72*z^2*(x^2 + y^2) + 4*z^4)*(9*x^2 + 9*y^2 - "
             "2*z^2) + 12*z*(1 - z)*(36*sqrt(2)*y*z*(y^2 - 3*x^2) + 27*(x^2 + y^2)^2 - 24*z^2*(x^2 + y^2) + 4*z^4) + "
             "64*(1 - z)^3*z^3 - 48*(1 - z)^2*z^2*(3*x^2 + 3*y^2 + 2*z^2))"),
     0.001},
    {"Ovals_of_Cassini", surface("-((R2(x,y,z) + P1^2)^2 - P3*P1^2*(x^2 + z^2) - P2^2)")},
    {"Cubic_saddle", surface("-(x^3 - y^3 - z)")},
    {"Cushion", surface("x^2*z^2 - z^4 + 2*z^3 - 2*z^2 + x^2 + y^2 + 2*y^2*z - x^4 - y^4 - 2*x^2*y^2 - y^2*z^2")},
    {"Devils_curve", surface("-(x^4 + 2*x^2*z^2 - 0.36*x^2 - y^4 + 0.25*y^2 + z^4)")},
    {"Dupin_Cyclid",
     surface("-(4*P5^4*(P3*x + P4*y)*(P3*x + P4*y - P5^2) + (P2^2 - P4^2 - (P3 - P1)^2)*(P2^2 - P4^2 - (P3 + "
             "P1)^2)*R2(x,y,z)^2 + 2*P5^2*R2(x,y,z)*((2*P3*x + 2*P4*y - P5^2)*(P1^2 + P2^2 - P3^2 - P4^2) - "
             "4*P2^2*P4*y) + 4*P5^4*P1^2*y^2 + P5^8)")},
    {"Folium_surface", surface("(y^2 + z^2)*(1 + (P2 - 4*P1)*x) + (P2 + 1)*x^2")},
    {"Torus_gumdrop", surface("-(4*(x^4 + (y^2 + z^2)^2) + 17*x^2*(y^2 + z^2) - 20*R2(x,y,z) + 17)"), 0.01},
    {"Hunt_surface", surface("-(4*(R2(x,y,z) - 13)^3 + 27*(3*x^2 + y^2 - 4*z^2 - 12)^2)"), 1e-4},
    {"Hyperbolic_torus",
     surface(
         "-(x^4 + 2*x^2*y^2 - 2*x^2*z^2 - 2*(P1^2 + P2^2)*x^2 + y^4 - 2*y^2*z^2 + 2*(P1^2 - P2^2)*y^2 + z^4 + 2*(P1^2 "
         "+ P2^2)*z^2 + (P1^2 - P2^2)^2)")},
    {"Kampyle_of_Eudoxus", surface("-(y^2 + z^2 - P2^2*x^4 + P1^2*P2^2*x^2)")},
    {"Klein_Bottle",
     surface("-((R2(x,y,z) + 2*y - 1)*((R2(x,y,z) - 2*y - 1)^2 - 8*z^2) + 16*x*z*(R2(x,y,z) - 2*y - 1))"), 0.01},
    {"Kummer_Surface_V1", surface("-(x^4 + y^4 + z^4 - x^2 - y^2 - z^2 - x^2*y^2 - x^2*z^2 - y^2*z^2 + 1)")},
    {"Kummer_Surface_V2",
     surface("-(x^4 + y^4 + z^4 + P1*R2(x,y,z) + P2*(x^2*y^2 + x^2*z^2 + y^2*z^2) + P3*x*y*z - 1)")},
    {"Lemniscate_of_Gerono", surface("-(x^4 - x^2 + y^2 + z^2)")},
    {"Paraboloid", surface("-(x^2 - y + z^2)")},
    {"Parabolic_Torus",
     surface("-(x^4 + 2*x^2*y^2 - 2*x^2*z - (P1^2 + P2^2)*x^2 + y^4 - 2*y^2*z + (P1^2 - P2^2)*y^2 + z^2 + (P1^2 + "
             "P2^2)*z + (P1^2 - P2^2)^2)")},
    {"Piriform", surface("x^4 - x^3 + y^2 + z^2")},
    {"Quartic_paraboloid", surface("-(x^4 + z^4 - y)")},
    {"Quartic_saddle", surface("-(x^4 - z^4 - y)")},
    {"Quartic_Cylinder", surface("-((x^2 + z^2)*y^2 + P2^2*(x^2 + z^2) - P1^2*P2^2)")},
    {"Steiners_Roman", surface("-(x^2*y^2 + x^2*z^2 + y^2*z^2 + x*y*z)")},
    {"Strophoid", surface("-((y^2 + z^2)*(P2 - x) - P1*P3^2*x^2 - P3^2*x^3)")},
    {"Glob", surface("0.5*x^5 + 0.5*x^4 - (y^2 + z^2)")},
    {"Pillow", surface("x^4 + y^4 + z^4 - R2(x,y,z)")},
    {"Crossed_Trough", surface("x^2*z^2 - y")},
    {"Witch_of_Agnesi", surface("-(y*(x^2 + z^2) + P1*(y - 1))")},
    {"Mitre", surface("-(4*x^2*R2(x,y,z) - y^2*(1 - y^2 - z^2))")},
    {"Odd", surface("x^2*z^2 - z^4 + 2*z^3 - 2*z^2 + x^2 + y^2 + 2*y^2*z - x^4 - y^4 - 2*x^2*y^2 - y^2*z^2")},
    {"Heart", surface("-((2*x^2 + y^2 + z^2 - 1)^3 - 0.1*x^2*z^3 - y^2*z^3)")},
    {"Nodal_cubic", surface("-(y^3 + z^3 - 6*y*z)")},
    {"Umbrella", surface("-(x^2 - y*z^2)")},
    {"Enneper",
     surface(
         "-(((y^2 - x^2)/(2*If(abs(z) - 0.2, 0.2, z)) + 2/9*z^2)^3 - 6*((y^2 - x^2)/(4*If(abs(z) - 0.2, 0.2, z)))^2)")},
    {"Devils_curve2D", curve(3, "-(x^2*(x^2 - P1^2) - y^2*(y^2 - P2^2))")},
    {"Folium_surface2D", curve(3, "-(y^2*(1 + (P2 - 4*P1)*x) + (P2 + 1)*x^2)")},
    {"Kampyle_of_Eudoxus2D", curve(3, "-(y^2 - P2^2*x^4 + P1*P2^3*x^2)")},
    {"Lemniscate_of_Gerono2D", curve(3, "-(y^2 - P1^2*P2^2*x^2 + P2^2*x^4)")},
    {"Piriform2D", curve(4, "-(y^2 - P1*P3^2*x^3 - P2*P3^2*x^4)")},
    {"Strophoid2D", curve(4, "-(y^2*(P2 - x) - P1*P3^2*x^2 - P3^2*x^3)")},
    {"Witch_of_Agnesi2D", curve(3, "-(P1^2*y + x^2*y - P2)")},
    {"Algbr_Cyl1", curve(2, "abs(x)^3 - x^2 + y^2", "P1")},
    {"Algbr_Cyl2", curve(2, "-(2*x^4 + y^4 - 3*x^2*y + y^2 - 2*y^3)", "P1")},
    {"Algbr_Cyl3", curve(2, "-(x^4 + x^2*y^2 + y^2 - 2*x^2*y - x*y^2)", "P1")},
    {"Algbr_Cyl4", curve(2, "-(x^4 + 2*x^2*y^2 + y^4 + 3*x^2*y - y^3)", "P1")},
};

TEST(Builtins, FollowTheirFormulas)
{
    // The first set revolves the plane curves, and the second extrudes them.
    for (const Parameters& values : {Parameters{2.3, 0.7, 0.45, 0.6, 0.35, 0.8, 25, 3, 1.5, 2},
                                     Parameters{2.1, 1.2, -0.5, -0.3, -0.9, 1.4, 40, 2, 0.5, 1}}) {
        // Each parameter is declared by name for the formula and also listed, as "P0, P1, ...",
        // between the angle brackets of the builtin, so both sides read the same values.
        std::string declarations, list;
        for (std::size_t i = 0; i < values.size(); ++i) {
            declarations += formatted("#declare P%zu = %g; ", i, values[i]);
            list += formatted("%sP%zu", i ? ", " : "", i);
        }
        for (const auto& [name, formula, scale] : FORMULAS) {
            // The order of the declarations matters. The parameters come first and P0 is rescaled
            // before anything reads it, then come the helpers, some of which use parameters
            // (Section reads P5), and last the two functions under comparison.
            const Parsed_Function difference(
                "Builtin(x, y, z) - Formula(x, y, z)",
                declarations + formatted("#declare P0 = P0 * %g;", scale) + HELPERS
                    + formatted("#declare Builtin = function { \"%s\" <%s> }", name, list.c_str())
                    + "#declare Formula = function { " + formula + " }");
            Random_Numbers random;
            for (int trial = 0; trial < 100; ++trial)
                ASSERT_NEAR(difference(random.point(trial % 2 ? 0.6 : 2)), 0, 1e-8) << name;
        }
    }
}

TEST(Builtins, CalledFromAnExpressionHaveSoundBounds)
{
    // These are bounded by samples and max_gradient alone, and may be steeper than that.
    const std::set<std::string> sampled{"HeLiX1",  "func_6", "func_12", "func_13",
                                        "func_16", "hex_y",  "spiral",  "func_8"};
    // Each function is tried with two sets of parameters. The second has negative values from P2
    // to P4, which makes the plane curves extruded, as the first makes them revolved.
    for (const auto& [name, formula, scale] : FORMULAS)
        for (const std::string rest : {"0.7, 0.45, 0.6, 0.35, 0.8, 25", "1.2, -0.5, -0.3, -0.9, 1.4, 40"}) {
            if (sampled.contains(name))
                continue;
            // P0 is scaled as in the formula test, so that a large polynomial is not at its limit
            // nearly everywhere, where it is flat.
            const std::string body = formatted("\"%s\" <%g, %s>", name, 2.3 * scale, rest.c_str());
            // The checks are made in a helper, whose messages do not name the function; the trace
            // adds it.
            SCOPED_TRACE(body);
            expect_sound_bounds(Parsed_Function("F(x, y, z)", "#declare F = function { " + body + " }"));
        }
}

TEST(Builtins, HaveTheirValuesInSpecialCases)
{
    // All values are for the point (0.31, -0.27, 0.43). Without parameters the torus shrinks to
    // the distance from the origin, the root of 0.0961 + 0.0729 + 0.1849 = 0.3539. For helix2 a
    // sixth parameter of 0 gives a square section, the larger of 0.69 and 0.43, and 1 gives a
    // round one; the formula cannot express the 0, as it divides by P5. A limit of -2 shows in
    // which order a function clamps: max(2, min(-2, v)) is 2, while Algbr_Cyl2 answers -2.
    const struct {
        const char* body;
        double value;
    } cases[] = {
        {R"("torus")", std::sqrt(0.3539)}, // missing parameters are 0
        {R"("func_16")", 10000},
        {R"("func_16" <2e9, 2>)", 2 - std::hypot(0.31, 0.43)},
        {R"("func_16" <5, -1>)", std::hypot(0.31 + std::sin(1.2 * PI), 0.43 + std::cos(1.2 * PI))},
        {R"("helix2" <0, 0, 0.1, 1, 0, 0>)", 0.69 - 0.1},
        {R"("helix2" <0, 0, 0.1, 1, 0, 1>)", std::hypot(0.69, 0.43) - 0.1},
        {R"("Algbr_Cyl1" <1, -2>)", 2},
        {R"("Algbr_Cyl2" <1, -2>)", -2},
        {R"("julia2d" <0, 0, 7.5, 2>)", 0.43 - 2 * std::pow(std::sin(7.5), 2)},
        {R"("julia3d")", 1},
        {R"("julia3d" <1, 1, 0, 0, -3>)", 1},
        // Worked out by a separate program
        {R"("julia2d" <1, 0.5, 20, 2>)", -1.56939565},
        {R"("julia3d" <1, 2, 0.5, -0.25, 20>)", 0.20899212},
        {R"("ridgedmf" <0.5, 2, -4, 1, 2>)", -1.11940231},
        {R"("ridgedmf" <0.8, 2.1, 6.5, 0.9, 1.2>)", -1.12069468},
        {R"("crazy_ridgedmf" <0.8, 2.1, 6.5, 0.9, 1.2>)", -1.36075416},
    };
    // For func_16 with five strands and a radius of -1, the nearest strand is the one at 3 · 2π /
    // 5 = 1.2π, hence that angle in its expected value.
    for (const auto& [body, value] : cases)
        EXPECT_NEAR(Parsed_Function(body)({0.31, -0.27, 0.43}), value, 1e-6) << body;
}

// Two functions built on one builtin must not share what it works out from its parameters, or the
// one set up last would decide the results of both.
TEST(Builtins, DeriveWhatTheyReadFromTheParametersOfEachUse)
{
    // The parameters are those of two ridgedmf rows in the test above, so the values expected of
    // Rough and Smooth are known from there.
    const std::string declared = R"(
        #declare Rough = function { "ridgedmf" <0.8, 2.1, 6.5, 0.9, 1.2> }
        #declare Smooth = function { "ridgedmf" <0.5, 2, -4, 1, 2> }
    )";
    // The sum needs both sets within one expression. The last two rows give a declared function
    // new parameters, which must replace its own: Rough then yields the value of Smooth, and the
    // other way round.
    const struct {
        const char* body;
        double value;
    } cases[] = {
        {"Rough(x, y, z)", -1.12069468},
        {"Rough(x, y, z) + Smooth(x, y, z)", -1.12069468 - 1.11940231},
        {"Rough <0.5, 2, -4, 1, 2>", -1.11940231},
        {"Smooth <0.8, 2.1, 6.5, 0.9, 1.2>", -1.12069468},
    };
    for (const auto& [body, value] : cases)
        EXPECT_NEAR(Parsed_Function(body, declared)({0.31, -0.27, 0.43}), value, 1e-6) << body;
}

} // namespace
} // namespace halcyra
