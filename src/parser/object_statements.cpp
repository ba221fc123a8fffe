/*
 * Finds the object statement that comes next in the scene and has the right parser read it.
 * Parse_Object takes one token and uses its id as an index into a table of function pointers built
 * at compile time; a token without an entry is given back and yields null. A declared object goes
 * through copy_of_identifier, which checks its depth and copies it, so the declaration itself is
 * not handed out. Shape parsers such as Parse_Bicubic_Patch call parse_statement_opening to handle
 * an identifier written inside their own braces.
 */
#include "parser/object_statements.h"

#include "parser/basic_shape_statements.h"
#include "parser/blob_statement.h"
#include "parser/csg_statements.h"
#include "parser/fractal_statement.h"
#include "parser/function_statements.h"
#include "parser/height_field_statement.h"
#include "parser/light_statements.h"
#include "parser/mesh_statements.h"
#include "parser/patch_statements.h"
#include "parser/sweep_statements.h"
#include "parser/syntax.h"
#include "parser/text_statement.h"
#include "parser/tokenizer.h"
#include "render/light_source.h"

#include <algorithm>
#include <array>

namespace halcyra {
namespace {

/// Declarations can wrap an object in ever more layers with no statement being deep. Since everything that is done
/// to an object recurses through them, they count as nesting wherever the identifier is used.
void guard_layers(const Object& object)
{
    // Lives until the call returns, so the recursion below holds one guard for each layer it is
    // inside.
    const Nesting_Guard guard;
    const auto guard_members = [](const Object_List& members) {
        for (const auto& member : members)
            guard_layers(*member);
    };
    guard_members(object.Bound);
    guard_members(object.Clip);
    if (object.Type.has(COMPOUND_OBJECT))
        guard_members(static_cast<const Compound&>(object).Children);
    // The mask is an object with layers of its own; the pointer is null for a light without one.
    if (object.Type.has(LIGHT_SOURCE_OBJECT))
        if (const auto& mask = static_cast<const Light_Source&>(object).Projected_Through)
            guard_layers(*mask);
}

Owned<Object> copy_of_identifier()
{
    const Object& object = *identifier_value<Owned<Object>>();
    // Has to come before the copy, since Copy_Object goes through the same layers.
    guard_layers(object);
    return Copy_Object(object);
}

Owned<Object> with_modifiers(Owned<Object> object)
{
    Parse_Object_Modifiers(*object);
    return object;
}

Owned<Object> parse_composite()
{
    Scene_Warning(1.5, "Use union instead of composite.");
    return Parse_CSG(CSG_Kind::Union);
}

/// `object { ... }`: an object of any kind, and modifiers for it.
Owned<Object> parse_wrapped_object()
{
    expect_open_brace();
    // An inner statement consumes its own braces; the modifiers then read up to the '}' that
    // matches the one opened here.
    return with_modifiers(parse_required_object());
}

/// A keyword that begins an object, and what reads the rest of it.
struct Object_Statement {
    Token_Id keyword;
    Owned<Object> (*parse)();
};

// The order of the entries does not matter, as they are placed by keyword below. Parsers that need
// an argument are wrapped in lambdas without captures, which convert to plain function pointers.
constexpr Object_Statement OBJECT_STATEMENTS[]{
    {Token_Id::Box, Parse_Box},
    {Token_Id::Cone, Parse_Cone},
    {Token_Id::Cubic, [] { return Parse_Poly(3); }},
    {Token_Id::Cylinder, Parse_Cylinder},
    {Token_Id::Disc, Parse_Disc},
    {Token_Id::Plane, Parse_Plane},
    {Token_Id::Poly, [] { return Parse_Poly(std::nullopt); }},
    {Token_Id::Polygon, Parse_Polygon},
    {Token_Id::Quadric, Parse_Quadric},
    {Token_Id::Quartic, [] { return Parse_Poly(4); }},
    {Token_Id::Smooth_Triangle, Parse_Smooth_Triangle},
    {Token_Id::Sphere, Parse_Sphere},
    {Token_Id::Superellipsoid, Parse_Superellipsoid},
    {Token_Id::Torus, Parse_Torus},
    {Token_Id::Triangle, Parse_Triangle},

    {Token_Id::Blob, Parse_Blob},
    {Token_Id::Bezier_Patch, Parse_Bezier_Patch},
    {Token_Id::Bicubic_Patch, Parse_Bicubic_Patch},
    {Token_Id::Mesh, Parse_Mesh},
    {Token_Id::Mesh2, Parse_Mesh2},
    {Token_Id::Text, Parse_Text},
    {Token_Id::Height_Field, Parse_HField},
    {Token_Id::Julia_Fractal, Parse_Julia_Fractal},

    {Token_Id::Lathe, Parse_Lathe},
    {Token_Id::Prism, Parse_Prism},
    {Token_Id::Sor, Parse_Sor},
    {Token_Id::Sphere_Sweep, Parse_Sphere_Sweep},

    {Token_Id::Isosurface, Parse_Isosurface},
    {Token_Id::Parametric, Parse_Parametric},

    {Token_Id::Composite, parse_composite},
    {Token_Id::Union, [] { return Parse_CSG(CSG_Kind::Union); }},
    {Token_Id::Merge, [] { return Parse_CSG(CSG_Kind::Merge); }},
    {Token_Id::Intersection, [] { return Parse_CSG(CSG_Kind::Intersection); }},
    {Token_Id::Difference, [] { return Parse_CSG(CSG_Kind::Difference); }},

    {Token_Id::Light_Source, Parse_Light_Source},
    {Token_Id::Object_Identifier, copy_of_identifier},
    {Token_Id::Object, parse_wrapped_object},
};

/// The parsers of OBJECT_STATEMENTS by keyword, so that finding one is no search; null for any other token.
constexpr auto PARSER_OF_KEYWORD = [] {
    // The highest keyword sets the length: if its value were 200, the array would get 201 slots,
    // so that 200 is itself a valid index.
    constexpr auto last = std::ranges::max(OBJECT_STATEMENTS, {}, &Object_Statement::keyword).keyword;
    std::array<Owned<Object> (*)(), static_cast<std::size_t>(last) + 1> parsers{};
    for (const auto& [keyword, parse] : OBJECT_STATEMENTS)
        parsers[static_cast<std::size_t>(keyword)] = parse;
    return parsers;
}();

} // namespace

Owned<Object> Parse_Object()
{
    const Nesting_Guard guard;
    const auto keyword = static_cast<std::size_t>(Get_Token().Id);
    // Ids above the highest keyword lie outside the array, so the size is tested before the slot
    // is read.
    if (keyword < PARSER_OF_KEYWORD.size() && PARSER_OF_KEYWORD[keyword])
        return PARSER_OF_KEYWORD[keyword]();
    Unget_Token();
    return nullptr;
}

Owned<Object> parse_required_object()
{
    auto object = Parse_Object();
    if (!object)
        Expected_Text_Error("object");
    return object;
}

Owned<Object> parse_statement_opening()
{
    expect_open_brace();
    return parse_misplaced_identifier();
}

Owned<Object> parse_misplaced_identifier()
{
    if (!accept(Token_Id::Object_Identifier))
        return nullptr;
    Warn_Misplaced_Keyword(Token_Id::Object_Identifier, Token_Id::Object);
    // The modifiers take the closing '}' as well, so a caller that gets an object here has nothing
    // left to read.
    return with_modifiers(copy_of_identifier());
}

} // namespace halcyra
