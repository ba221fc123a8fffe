/*
 * Reads function bodies and the two shapes made from them, isosurfaces and parametric surfaces.
 * Parse_Function turns a pigment, a quoted built-in name, a declared function or an expression
 * into a Function that the caller does not own. An isosurface gathers its items first, and only
 * then are they checked, the search method chosen and the bounds computed. A parametric surface
 * reads its three functions and its parameter rectangle in fixed order, then its options.
 */
#include "parser/function_statements.h"

#include "core/messages.h"
#include "core/text.h"
#include "functions/builtins.h"
#include "functions/idata.h"
#include "functions/isosurface.h"
#include "functions/parametric.h"
#include "parser/expressions.h"
#include "parser/function_compiler.h"
#include "parser/image_statements.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

// Function bodies

/// The optional comma, and the parameters if there are any.
std::optional<Parameters> parse_optional_parameters()
{
    optional_comma();
    if (peek_token() != Token_Id::Left_Angle)
        return std::nullopt;
    const std::vector<double> given = parse_parameter_vector();
    Parameters parameters{};
    // Missing parameters stay 0 and surplus ones are dropped.
    std::copy_n(given.begin(), std::min(given.size(), parameters.size()), parameters.begin());
    return parameters;
}

// The string is required. A comma after it commits the statement to a parameter vector.
const Library_Struct& Parse_Idata()
{
    expect(Token_Id::String_Literal);
    // Copied at once, because the accept below may move on to another token.
    const std::string file_name = current_token().text;
    const auto parameters = accept(Token_Id::Comma) ? parse_parameter_vector() : std::vector<double>();
    return keep_library(Init_Lib(file_name, parameters));
}

Function& parse_pigment_body()
{
    auto pigment = tracked_new<Pigment>("pigment");
    parse_pigment_block(*pigment);
    // Done before the pigment is handed over, so the function refers to a finished one.
    Post_Pigment(*pigment);

    Function& function = keep_function({});
    function.name = PIGMENT_FUNCTION_NAME;
    // The function holds only a pointer; keep_pigment takes over the ownership.
    function.pigment = &keep_pigment(std::move(pigment));
    return function;
}

/// From the built-in's name, which is the current token.
Function& parse_builtin_body()
{
    Function& function = keep_function({});
    // Taken before the parameters are read, as they change the current token.
    function.name = current_token().text;
    // That name marks functions that carry compiled code, and one made here has none.
    if (equal_ignoring_case(function.name, COMPILED_FUNCTION_NAME))
        Fatal_Error("\"%s\" evaluates expressions and cannot be called by name.", function.name.c_str());
    function.params = parse_optional_parameters().value_or(Parameters{});
    optional_comma();
    if (accept(Token_Id::Idata))
        function.library = &Parse_Idata();
    return function;
}

/// From a declared function's name, which is the current token: a call, the function itself, or it with new parameters.
Function& parse_declared_body()
{
    Function& declared = declared_function();
    // For a declared f, `f(x, y, z) * 2` compiles a new expression, `f` alone gives f itself, and
    // `f, <1, 2>` gives a copy with those parameters.
    if (peek_token() == Token_Id::Left_Paren)
        return keep_function(compile_expression(&declared));
    const auto parameters = parse_optional_parameters();
    if (!parameters)
        return declared;
    // Copied so that the declared function keeps its own parameters.
    Function& copy = keep_function(declared);
    copy.params = *parameters;
    Load_Function(copy);
    return copy;
}

Function& parse_body()
{
    switch (Get_Token().Id) {
        using enum Token_Id;
    case Pigment: return parse_pigment_body();
    case String_Literal: return parse_builtin_body();
    case Function_Identifier: return parse_declared_body();
    // compile_expression reads its first token itself, so this one is given back.
    default: Unget_Token(); return keep_function(compile_expression());
    }
}

// Containers

/// A ray would never come to the end of a container that has none.
void check_container(const Vector& first, const Vector& second)
{
    if (!is_finite(first) || !is_finite(second))
        Fatal_Error("The container must be finite.");
}

// The corners may come in any order: <1, -1, 0> and <-1, 1, 2> give a lower corner of <-1, -1, 0>
// and an upper one of <1, 1, 2>.
Extent parse_corners()
{
    const Vector corner = Parse_Vector();
    optional_comma();
    const Vector opposite = Parse_Vector();
    check_container(corner, opposite);
    return {component_min(corner, opposite), component_max(corner, opposite)};
}

/// A `box` or `sphere` item, whose braces may be left out. False when neither follows.
bool parse_container(Isosurface& surface)
{
    const bool is_box = accept(Token_Id::Box);
    if (!is_box && !accept(Token_Id::Sphere))
        return false;

    const bool in_braces = accept(Token_Id::Left_Brace);
    if (is_box) {
        const Extent box = parse_corners();
        surface.container = {box.lower, box.upper};
    } else {
        // A sphere uses the same two fields: Corner1 is its centre and the x of Corner2 its
        // radius.
        surface.container.Corner1 = Parse_Vector();
        optional_comma();
        surface.container.Corner2.x = Parse_Float();
        check_container(surface.container.Corner1, surface.container.Corner2);
    }
    surface.Container_Type = is_box ? Container_Kind::Box : Container_Kind::Sphere;
    if (in_braces && !accept(Token_Id::Right_Brace))
        Fatal_Error("No matching } in isosurface");
    return true;
}

// Several containers may stand in the block, in which case the last one holds; an empty block
// changes nothing.
void parse_container_block(Isosurface& surface)
{
    expect_open_brace();
    while (parse_container(surface))
        continue;
    expect_close_brace();
}

// The isosurface

/// What an isosurface's items leave to be settled after the last of them.
struct Isosurface_Statement {
    Isosurface& surface;
    const Library_Struct* library = nullptr; ///< for the functions that follow
    double method_bias = 0;                  ///< positive for the interval search
};

// For items that change the function. `builtin` is null until a function has been loaded, so
// threshold, sign and max_gradient must come after `function`.
Function& given_function(Isosurface& surface)
{
    if (!surface.Func.builtin)
        Fatal_Error("'function' is not defined \n");
    return surface.Func;
}

void parse_isosurface_function(Isosurface_Statement& statement)
{
    // A copy, so the settings that follow do not reach a declared function of the same name. A
    // second `function` item replaces the first together with its settings.
    Function& function = statement.surface.Func = *Parse_Function();
    // A library of the function's own takes precedence. An `idata` item serves functions written
    // after it, not one already read.
    if (!function.library)
        function.library = statement.library;
    Load_Function(function);
}

/// Reads the number of a `threshold`, `sign` or `max_gradient` item.
void parse_function_setting(Isosurface& surface, double Function::*setting)
{
    Function& function = given_function(surface);
    function.*setting = Parse_Float();
}

void parse_eval(Isosurface& surface)
{
    // In the order in which the vector gives them.
    constexpr double Gradient_Estimate::*SETTINGS[] = {&Gradient_Estimate::minimum, &Gradient_Estimate::growth,
                                                       &Gradient_Estimate::decay};
    // The bare keyword is enough to switch estimation on. With `eval <a, b>` the decay keeps its
    // former value, since just the numbers given are stored.
    surface.Eval_On = true;
    if (peek_token() != Token_Id::Left_Angle)
        return;
    const std::vector<double> given = parse_parameter_vector(std::size(SETTINGS));
    for (std::size_t i = 0; i < given.size(); ++i)
        surface.eval.*SETTINGS[i] = given[i];
}

void parse_isosurface_items(Isosurface_Statement& statement)
{
    Isosurface& surface = statement.surface;
    for (;;)
        switch (Get_Token().Id) {
        case Token_Id::Function: parse_isosurface_function(statement); break;
        case Token_Id::Idata: statement.library = &Parse_Idata(); break;
        case Token_Id::Bounded_By: parse_container_block(surface); break;
        // Reads the same block as bounded_by, but also leaves the surface open. A later `close`
        // sets the flag again.
        case Token_Id::Clipped_By:
            parse_container_block(surface);
            surface.Flags.clear(CLOSED_FLAG);
            break;
        case Token_Id::Threshold: parse_function_setting(surface, &Function::threshold); break;
        case Token_Id::Sign: parse_function_setting(surface, &Function::sign); break;
        case Token_Id::Max_Gradient:
            parse_function_setting(surface, &Function::max_gradient);
            // Records that the gradient was given by the scene.
            surface.Gradient_Unset = false;
            break;
        case Token_Id::Accuracy: surface.accuracy = Parse_Float(); break;
        case Token_Id::Max_Trace: surface.max_trace = static_cast<std::int16_t>(parse_integer()); break;
        case Token_Id::All_Intersections: surface.max_trace = ISOSURFACE_MAXTRACE; break;
        // Method 1 gives 5 and method 2 gives -5, both larger than the leaning in chosen_method.
        // 1.5 gives 0, the default, and leaves the choice to the function.
        case Token_Id::Method: statement.method_bias = std::trunc(15 - 10 * Parse_Float()); break;
        case Token_Id::Eval: parse_eval(surface); break;
        case Token_Id::No_Eval: surface.Eval_On = false; break;
        case Token_Id::Open: surface.Flags.clear(CLOSED_FLAG); break;
        case Token_Id::Close: surface.Flags.set(CLOSED_FLAG); break;
        default:
            Unget_Token();
            // The token is given back first because parse_container has to see it. If it opens no
            // container, it stays unread for the object's modifiers.
            if (!parse_container(surface))
                return;
        }
}

void check_isosurface(const Isosurface& surface)
{
    if (!surface.Func.builtin)
        Fatal_Error("'function' is not defined");
    // Written as a negation so that a NaN fails as well; the gradient test does the same.
    if (!(surface.accuracy > 0))
        Fatal_Error("isosurface component ACCURACY");
    if (!(surface.Func.max_gradient > 0))
        Fatal_Error("isosurface component MAXGRADIENT");
    if (surface.max_trace > ISOSURFACE_MAXTRACE)
        Fatal_Error("isosurface component MAXTRACE>(ISOSURFACE_MAXTRACE)");
    if (surface.max_trace < 0)
        Fatal_Error("isosurface component MAXTRACE should be >1");
}

/// `method 1` and `method 2` outweigh the function's own leaning: intervals suit an expression that calls nothing.
Search_Method chosen_method(double bias, const Function& function)
{
    // A compiled function without func3d calls scores 2 and gets intervals; with them it scores -1
    // and gets roots. One that is not compiled scores 0 or less, which also means roots.
    const double leaning = (function.is_compiled() ? 2 : 0) - (function.calls_func3d() ? 3 : 0);
    return bias + leaning > 0 ? Search_Method::Intervals : Search_Method::Roots;
}

Owned<Isosurface> parse_isosurface_shape()
{
    auto surface = tracked_new<Isosurface>("Isosrf");
    Isosurface_Statement statement{*surface};
    parse_isosurface_items(statement);
    check_isosurface(*surface);
    surface->method = chosen_method(statement.method_bias, surface->Func);
    // Copied after the last item, because container and function may be written in either order
    // and either may be replaced.
    surface->Func.container = surface->container;
    Compute_Isosurface_BBox(*surface);
    return surface;
}

// The parametric surface

Coordinate_Functions parse_coordinate_functions()
{
    // The keyword stands once, before the first function; the three bodies follow in the order x,
    // y, z.
    expect(Token_Id::Function);
    Coordinate_Functions functions;
    for (const Axis axis : AXES) {
        if (axis != X)
            optional_comma();
        functions[axis] = Parse_Function();
    }
    for (const Function* const function : functions) {
        // Comes before the look at var_mask, which is filled in by the expression compiler.
        if (!function->is_compiled())
            Fatal_Error("Parametric: each function must be an expression in u and v");
        // Works on a copy of the mask. With u and v removed, a bit left over means another
        // variable: u * x fails because of x.
        if (std::bitset(function->var_mask).reset(U_CELL).reset(V_CELL).any())
            Fatal_Error("Parametric: other variables used than u,v");
    }
    return functions;
}

UV_Vect parse_parameter_corner()
{
    expect(Token_Id::Left_Angle);
    const double u = Parse_Float();
    optional_comma();
    const double v = Parse_Float();
    expect(Token_Id::Right_Angle);
    return {u, v};
}

Parameter_Rectangle parse_parameter_rectangle()
{
    // Two statements, since the corners must be read in this order.
    const UV_Vect start = parse_parameter_corner();
    optional_comma();
    const UV_Vect end = parse_parameter_corner();
    return {between(start.u, end.u), between(start.v, end.v)};
}

// What `precompute` asks for, kept until the options have been read. The bits are indexed by axis.
struct Precompute_Request {
    int depth = 0;
    std::bitset<3> coordinates;
};

// Reads a depth and a list such as `[x, y]`. Commas are skipped wherever they stand, and an empty
// list selects no coordinate. A repeated item adds its coordinates and replaces the depth.
void parse_precompute(Precompute_Request& request)
{
    request.depth = parse_integer();
    optional_comma();
    expect(Token_Id::Left_Bracket);
    for (;;)
        switch (Get_Unfolded_Token()) {
        case Token_Id::X: request.coordinates.set(X); break;
        case Token_Id::Y: request.coordinates.set(Y); break;
        case Token_Id::Z: request.coordinates.set(Z); break;
        case Token_Id::Comma: break;
        case Token_Id::Right_Bracket: return;
        default: Fatal_Error("Precompute: x, y or z expected");
        }
}

Owned<Parametric> parse_parametric_shape()
{
    // Read in a statement of its own, so that the functions are consumed before the rectangle in
    // the call below.
    const Coordinate_Functions functions = parse_coordinate_functions();
    auto surface = tracked_new<Parametric>("parametric", functions, parse_parameter_rectangle());

    Precompute_Request precompute;
    // Options come in any order. An expression without a keyword is taken as the first corner of
    // the container.
    for (;;)
        if (accept(Token_Id::Accuracy))
            surface->accuracy = Parse_Float();
        else if (accept(Token_Id::Precompute))
            parse_precompute(precompute);
        else if (starts_expression(peek_token()))
            surface->container = parse_corners();
        else
            break;

    if (!(surface->accuracy > 0))
        Fatal_Error("Parametric: accuracy must be greater than 0");
    // Waits until the options are complete. Without a coordinate the depth has no effect.
    if (precompute.coordinates.any())
        surface->bounds->Precompute_Parametric(surface->parameters, precompute.coordinates, precompute.depth);
    return surface;
}

} // namespace

// The result may be the declared function itself, so a caller that wants to alter it must copy it
// first, as parse_isosurface_function does.
Function* Parse_Function()
{
    const Nesting_Guard guard;
    const bool in_braces = accept(Token_Id::Left_Brace);
    Function& function = parse_body();
    if (in_braces && !accept(Token_Id::Right_Brace))
        Fatal_Error("No matching right brace in function");
    return &function;
}

Owned<Object> Parse_Isosurface()
{
    return parse_object_statement(parse_isosurface_shape);
}

Owned<Object> Parse_Parametric()
{
    // When the opening already yields an object, that is the result and no shape is read.
    if (auto copy = parse_statement_opening())
        return copy;
    auto surface = parse_parametric_shape();
    // Points at the surface while its modifiers are read. It is a plain pointer without ownership,
    // and it is cleared before the surface passes to the caller.
    UV_Map_Object = surface.get();
    Parse_Object_Modifiers(*surface);
    UV_Map_Object = nullptr;
    return surface;
}

} // namespace halcyra
