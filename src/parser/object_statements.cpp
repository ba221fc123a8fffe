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

namespace halcyra {
namespace {

/// Declarations can wrap an object in ever more layers with no statement being deep. Since everything that is done
/// to an object recurses through them, they count as nesting wherever the identifier is used.
void guard_layers(const Object& object)
{
    const Nesting_Guard guard;
    const auto guard_members = [](const Object_List& members) {
        for (const auto& member : members)
            guard_layers(*member);
    };
    guard_members(object.Bound);
    guard_members(object.Clip);
    if (object.Type.has(COMPOUND_OBJECT))
        guard_members(static_cast<const Compound&>(object).Children);
    if (object.Type.has(LIGHT_SOURCE_OBJECT))
        if (const auto& mask = static_cast<const Light_Source&>(object).Projected_Through)
            guard_layers(*mask);
}

Owned<Object> copy_of_identifier()
{
    const Object& object = *identifier_value<Owned<Object>>();
    guard_layers(object);
    return Copy_Object(object);
}

Owned<Object> with_modifiers(Owned<Object> object)
{
    Parse_Object_Modifiers(*object);
    return object;
}

} // namespace

Owned<Object> Parse_Object()
{
    const Nesting_Guard guard;
    switch (Get_Token().Id) {
    case Token_Id::Box: return Parse_Box();
    case Token_Id::Cone: return Parse_Cone();
    case Token_Id::Cubic: return Parse_Poly(3);
    case Token_Id::Cylinder: return Parse_Cylinder();
    case Token_Id::Disc: return Parse_Disc();
    case Token_Id::Plane: return Parse_Plane();
    case Token_Id::Poly: return Parse_Poly(std::nullopt);
    case Token_Id::Polygon: return Parse_Polygon();
    case Token_Id::Quadric: return Parse_Quadric();
    case Token_Id::Quartic: return Parse_Poly(4);
    case Token_Id::Smooth_Triangle: return Parse_Smooth_Triangle();
    case Token_Id::Sphere: return Parse_Sphere();
    case Token_Id::Superellipsoid: return Parse_Superellipsoid();
    case Token_Id::Torus: return Parse_Torus();
    case Token_Id::Triangle: return Parse_Triangle();

    case Token_Id::Blob: return Parse_Blob();
    case Token_Id::Bezier_Patch: return Parse_Bezier_Patch();
    case Token_Id::Bicubic_Patch: return Parse_Bicubic_Patch();
    case Token_Id::Mesh: return Parse_Mesh();
    case Token_Id::Mesh2: return Parse_Mesh2();
    case Token_Id::Text: return Parse_Text();
    case Token_Id::Height_Field: return Parse_HField();
    case Token_Id::Julia_Fractal: return Parse_Julia_Fractal();

    case Token_Id::Lathe: return Parse_Lathe();
    case Token_Id::Prism: return Parse_Prism();
    case Token_Id::Sor: return Parse_Sor();
    case Token_Id::Sphere_Sweep: return Parse_Sphere_Sweep();

    case Token_Id::Isosurface: return Parse_Isosurface();
    case Token_Id::Parametric: return Parse_Parametric();

    case Token_Id::Composite: Scene_Warning(1.5, "Use union instead of composite."); [[fallthrough]];
    case Token_Id::Union: return Parse_CSG(CSG_Kind::Union);
    case Token_Id::Merge: return Parse_CSG(CSG_Kind::Merge);
    case Token_Id::Intersection: return Parse_CSG(CSG_Kind::Intersection);
    case Token_Id::Difference: return Parse_CSG(CSG_Kind::Difference);

    case Token_Id::Light_Source: return Parse_Light_Source();
    case Token_Id::Object_Identifier: return copy_of_identifier();
    case Token_Id::Object: expect_open_brace(); return with_modifiers(parse_required_object());
    default: Unget_Token(); return nullptr;
    }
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
    return with_modifiers(copy_of_identifier());
}

} // namespace halcyra
