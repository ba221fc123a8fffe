/*
 * Reads a blob in two stages. The components are first gathered in a list, with their own
 * transforms applied; the blob takes their textures as they come, and a component keeps the index.
 * After the blob's own modifiers, Build_Blob_Elements gets the whole list. A statement that
 * parse_statement_opening can answer with a copy ends there.
 */
#include "parser/blob_statement.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/expressions.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer.h"
#include "parser/transform_statements.h"
#include "shapes/blob.h"

namespace halcyra {
namespace {

constexpr int MAX_BLOB_ELEMENTS = 1'000'000;

using Components = Tracked_Vector<Blob_Element, "blob component">;

/// A sphere stays a plain one for as long as the motion leaves it a sphere.
void Transform_Blob_Component(Blob_Element& component, const Transform_Item& item)
{
    const Vector& factors = item.vector;
    const bool scales_evenly = item.keyword == Token_Id::Scale && factors == uniform_vector(factors.x);
    // An even scale multiplies the radius, so its square grows by the factor squared: scale 3
    // turns a Radius2 of 4 into 36. Once Trans exists, even a plain move goes into it, which keeps
    // the motions in the order written.
    if (!component.Trans
        && (scales_evenly || item.keyword == Token_Id::Translate || item.keyword == Token_Id::Rotate)) {
        component.Centre = transform_point(component.Centre, item.transform);
        component.Radius2 *= scales_evenly ? sqr(factors.x) : 1;
        return;
    }
    if (!component.Trans)
        component.Trans = tracked_share<Transform>("transform");
    Combine_Transforms(*component.Trans, item.transform);
}

/// Up to and with the component's '}'.
void Parse_Blob_Element_Modifiers(Blob& blob, Blob_Element& component)
{
    Shared<Texture> texture;
    for (;;) {
        if (const auto item = parse_transform_item()) {
            Transform_Blob_Component(component, *item);
            // A transform moves the textures read so far; those written after it are not affected.
            if (texture)
                Transform_Textures(*texture, item->transform);
        } else if (accept(Token_Id::Texture)) {
            layer_textures(texture, parse_texture_block());
        } else if (const Token_Id next = peek_token();
                   next == Token_Id::Pigment || next == Token_Id::Normal || next == Token_Id::Finish) {
            parse_texture_shortcut(texture);
        } else {
            break;
        }
    }
    expect_close_brace();
    if (texture) {
        // Posted when the layers are complete, and before the move leaves `texture` empty.
        Post_Textures(*texture);
        component.Texture_Index = blob.add_texture(std::move(texture));
    }
}

/// , radius, [strength] value, and the modifiers
Blob_Element parse_component_ending(Blob& blob, Blob_Element component)
{
    optional_comma();
    component.Radius2 = sqr(Parse_Float());
    optional_comma();
    accept(Token_Id::Strength);
    // Coeffs[2] carries the strength as written to Build_Blob_Elements.
    component.Coeffs[2] = Parse_Float();
    Parse_Blob_Element_Modifiers(blob, component);
    return component;
}

Blob_Element parse_sphere_component(Blob& blob)
{
    expect_open_brace();
    // The centre is an argument, so it is read before parse_component_ending goes on with the
    // radius.
    return parse_component_ending(blob, {.Centre = Parse_Vector()});
}

Blob_Element parse_cylinder_component(Blob& blob)
{
    expect_open_brace();
    const Vector start = Parse_Vector();
    optional_comma();
    const Vector axis = Parse_Vector() - start;
    if (length(axis) < EPSILON)
        Fatal_Error("Degenerate cylindrical component in blob.\n");
    // The unit axis is placed at `start`, and the length is kept apart in Length. Since Trans is
    // set from the beginning, later transforms of a cylinder are combined into it.
    const Transform placement = Set_Axis_Placement_Transform(start, normalised(axis), 1, 1);
    return parse_component_ending(blob,
                                  {.Type = Element_Type::Cylinder,
                                   .Length = length(axis),
                                   .Trans = tracked_share<Transform>("transform", placement)});
}

/// component strength, radius, centre
Blob_Element parse_old_component()
{
    Blob_Element component;
    component.Coeffs[2] = Parse_Float();
    optional_comma();
    component.Radius2 = sqr(Parse_Float());
    optional_comma();
    component.Centre = Parse_Vector();
    return component;
}

Components parse_components(Blob& blob)
{
    Components components;
    for (;;) {
        switch (Get_Token().Id) {
        // May stand before, between or after components; the last one counts.
        case Token_Id::Threshold: blob.Data->Threshold = Parse_Float(); break;
        case Token_Id::Component: components.push_back(parse_old_component()); break;
        case Token_Id::Sphere: components.push_back(parse_sphere_component(blob)); break;
        case Token_Id::Cylinder: components.push_back(parse_cylinder_component(blob)); break;
        default: Unget_Token(); return components;
        }
    }
}

/// A cylinder counts three times, for its caps.
void check_count(const Components& components)
{
    if (components.empty())
        Fatal_Error("Need at least one component in a blob.");
    const auto cylinders = std::ranges::count(components, Element_Type::Cylinder, &Blob_Element::Type);
    // 600,000 components with 200,000 cylinders among them make 600,000 + 400,000 = 1,000,000 and
    // are refused; 999,999 is the largest sum accepted.
    if (std::ssize(components) + 2 * cylinders >= MAX_BLOB_ELEMENTS)
        Fatal_Error("There are more than %d components in a blob.\n", MAX_BLOB_ELEMENTS);
}

} // namespace

Owned<Object> Parse_Blob()
{
    if (auto copy = parse_statement_opening())
        return copy;
    auto blob = Create_Blob();
    Components components = parse_components(*blob);
    check_count(components);
    // Build_Blob_Elements gets the last component first. The texture indices stay right, since the
    // components carry them.
    std::ranges::reverse(components);

    Parse_Object_Modifiers(*blob);
    if (blob->Texture) {
        // Unshared first, so that posting does not reach other holders of the same textures.
        Unshare_Textures(blob->Texture);
        Post_Textures(*blob->Texture);
    }
    Build_Blob_Elements(*blob, components);
    return blob;
}

} // namespace halcyra
