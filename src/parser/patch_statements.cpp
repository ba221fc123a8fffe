/*
 * Builds bicubic and bezier patches, and the trimming shapes that belong to the latter, from the
 * tokens after each keyword. Both patch parsers read the parameters first, because these decide
 * whether a control point carries a weight, and then fill a Control_Net through
 * parse_control_point. A trimming shape keeps the points of all its curves in one list, while a
 * segment for each curve holds the order and weights. Bounds are computed last, when the points
 * have stopped changing.
 */
#include "parser/patch_statements.h"

#include "core/messages.h"
#include "parser/expressions.h"
#include "parser/image_statements.h"
#include "parser/object_statements.h"
#include "parser/syntax.h"
#include "parser/tokenizer.h"
#include "shapes/bezier_patch.h"
#include "shapes/bicubic_patch.h"

namespace halcyra {
namespace {

constexpr double OLD_FORM_FLATNESS = 0.1;
constexpr std::size_t MAX_TRIMS = 1023;

double parse_accuracy()
{
    const double accuracy = Parse_Float();
    // Written as a negated comparison so that a NaN, for which every comparison is false, is
    // refused too.
    if (!(accuracy > 0))
        Fatal_Error("Patch accuracy must be greater than zero.");
    return accuracy;
}

std::size_t parse_order(const char* complaint)
{
    const int order = parse_integer();
    // Both ends are allowed. The test is made on the signed value, since a negative one would
    // become a huge number when converted to std::size_t.
    if (!Closed_Range{2, MAX_BEZIER_ORDER}.contains(order))
        Fatal_Error("%s", complaint);
    return order;
}

void parse_control_point(Control_Net& net, std::size_t i, std::size_t j, bool rational)
{
    if (rational) {
        const auto [x, y, z, weight] = Parse_Vector_4D();
        net.Points[i][j] = {x, y, z};
        net.Weights[i][j] = weight;
    } else {
        net.Points[i][j] = Parse_Vector();
        // A point without a weight gets 1, so the net has a weight for each point whether or not
        // it is rational.
        net.Weights[i][j] = 1;
    }
}

// bicubic_patch

int parse_steps()
{
    // Values out of range are moved to the nearest limit without a message: -3 becomes 0.
    return std::clamp(parse_integer(), 0, Splitting_Limits::MAX_STEPS);
}

void parse_old_bicubic_parameters(Bicubic_Patch& patch)
{
    Scene_Warning(1.5, "Should use keywords for bicubic parameters.");
    // Stored unchecked; parse_bicubic_shape passes the type through checked() once the parameters
    // are done.
    patch.Patch_Type = Patch_Type{parse_integer()};
    optional_comma();
    patch.Splitting.Flatness = uses_clipping(patch.Patch_Type) ? Parse_Float() : OLD_FORM_FLATNESS;
    optional_comma();
    patch.Splitting.U_Steps = parse_steps();
    optional_comma();
    patch.Splitting.V_Steps = parse_steps();
}

void parse_uv_corners(Bicubic_Patch& patch)
{
    patch.UV_Origin = Parse_UV_Vector();
    optional_comma();
    // The second corner is kept as an offset from the first, so the origin has to be set already.
    // Corners <0.2, 0.2> and <0.8, 0.6> give a size of <0.6, 0.4>.
    patch.UV_Size = Parse_UV_Vector() - patch.UV_Origin;
}

void warn_useless_if(bool useless)
{
    // Only warns; the callers go on to read and store the value.
    if (useless)
        Scene_Warning(1.5, "This parametr is useless with current bicubic type");
}

void parse_bicubic_parameters(Bicubic_Patch& patch)
{
    for (;;) {
        // Worked out anew in each round because `type` may have changed the patch type. A
        // parameter is therefore judged by the type in force where it stands, not by one given
        // after it.
        const bool clipped = uses_clipping(patch.Patch_Type);
        switch (Get_Token().Id) {
        case Token_Id::Type: patch.Patch_Type = Patch_Type{parse_integer()}; break;
        case Token_Id::Flatness:
            warn_useless_if(clipped);
            patch.Splitting.Flatness = Parse_Float();
            break;
        case Token_Id::U_Steps:
            warn_useless_if(clipped);
            patch.Splitting.U_Steps = parse_steps();
            break;
        case Token_Id::V_Steps:
            warn_useless_if(clipped);
            patch.Splitting.V_Steps = parse_steps();
            break;
        case Token_Id::Accuracy:
            warn_useless_if(!clipped);
            patch.Accuracy = parse_accuracy();
            break;
        // The corners end the parameters: the function returns, and the control points are
        // expected next.
        case Token_Id::UV_Vectors: return parse_uv_corners(patch);
        default:
            Unget_Token();
            // A bare number where a keyword could stand marks the old form, a fixed sequence of
            // values without names.
            if (starts_float(peek_token()))
                parse_old_bicubic_parameters(patch);
            return;
        }
    }
}

Patch_Type checked(Patch_Type type)
{
    // The comparisons rely on the order of the enumerators: up to Undefined is an error, from
    // there up to Clipped_Rational is kept, and anything higher becomes Split_Once with a warning.
    if (type <= Patch_Type::Undefined)
        Fatal_Error("Undefined bicubic patch type.");
    if (type <= Patch_Type::Clipped_Rational)
        return type;
    Scene_Warning(0, "Patch type no longer supported. Using type 1.");
    return Patch_Type::Split_Once;
}

/// The points are listed with v running fastest.
Owned<Bicubic_Patch> parse_bicubic_shape()
{
    auto patch = tracked_new<Bicubic_Patch>("bicubic patch");
    parse_bicubic_parameters(*patch);
    // Has to come before the points, since the final type decides whether each has three numbers
    // or four.
    patch->Patch_Type = checked(patch->Patch_Type);
    for (std::size_t i = 0; i < MAX_BEZIER_ORDER; ++i)
        for (std::size_t j = 0; j < MAX_BEZIER_ORDER; ++j) {
            optional_comma();
            parse_control_point(patch->Net, i, j, patch->Patch_Type == Patch_Type::Clipped_Rational);
        }
    Setup_Bicubic_Patch(*patch);
    return patch;
}

// bezier_patch

/// The points are listed with u running fastest.
Owned<Bezier_Patch> parse_bezier_shape()
{
    auto patch = tracked_new<Bezier_Patch>("bezier patch");
    Control_Net& net = patch->Net;
    net.U_Order = parse_order("Wrong number of control points");
    optional_comma();
    net.V_Order = parse_order("Wrong number of control points");

    bool rational = false;
    // The two keywords may come in any order and be repeated; the last accuracy wins.
    for (;;)
        if (accept(Token_Id::Accuracy))
            patch->Accuracy = parse_accuracy();
        else if (accept(Token_Id::Rational))
            rational = true;
        else
            break;

    // With orders 2 in u and 3 in v, the points fill [0][0], [1][0], [0][1], [1][1], [0][2] and
    // [1][2].
    for (std::size_t j = 0; j < net.V_Order; ++j)
        for (std::size_t i = 0; i < net.U_Order; ++i) {
            parse_control_point(net, i, j, rational);
            optional_comma();
        }
    while (accept(Token_Id::Trimmed_By)) {
        // Tested before the shape is read and added, so 1023 trims are accepted and the 1024th is
        // an error.
        if (patch->Trims.size() == MAX_TRIMS)
            Fatal_Error("To many trims");
        patch->Trims.push_back(Parse_Trimmed_By());
    }
    patch->BBox = net.bbox();
    return patch;
}

// trimmed_by

bool parse_trim_type(Trimming_Shape& shape)
{
    // Returns false with nothing consumed, so that callers can try another item or go on without
    // one.
    if (!accept(Token_Id::Type))
        return false;
    shape.Type = Trim_Type{parse_integer()};
    if (shape.Type != Trim_Type::Keep_Inside && shape.Type != Trim_Type::Keep_Outside)
        Fatal_Error("Wrong trim type");
    return true;
}

/// Moves the points that the shape has so far, if such an item follows.
bool parse_trim_motion(Trimming_Shape& shape)
{
    // Curves that are read after the motion are not affected by it, so the place of the item among
    // the curves matters.
    switch (Get_Token().Id) {
    case Token_Id::Rotate: Rotate_Trim_Points(shape, Parse_Float()); return true;
    case Token_Id::Scale: Scale_Trim_Points(shape, Parse_UV_Vector()); return true;
    case Token_Id::Translate: Translate_Trim_Points(shape, Parse_UV_Vector()); return true;
    default: Unget_Token(); return false;
    }
}

/// The point that `first` or `previous` stands for, if one of them follows where it may.
std::optional<UV_Vect> parse_named_trim_point(const Trimming_Shape& shape, bool starts_curve)
{
    // `first` may stand for any point once the shape has one, but `previous` only for the start of
    // a curve. The test for an empty list comes first, so front() and back() have a point to
    // return.
    if (!shape.Points.empty() && accept(Token_Id::First))
        return shape.Points.front();
    if (!shape.Points.empty() && starts_curve && accept(Token_Id::Previous))
        return shape.Points.back();
    return std::nullopt;
}

struct Trim_Point {
    UV_Vect place;
    double weight = 1;
};

Trim_Point parse_trim_point(const Trimming_Shape& shape, bool starts_curve, bool rational)
{
    const auto named = parse_named_trim_point(shape, starts_curve);
    // A curve that is not rational keeps the default weight of 1.
    if (!rational)
        return {named ? *named : Parse_UV_Vector()};
    if (named) {
        // A named point brings no weight, so a number follows it. Otherwise the weight is the
        // third component: <0.5, 0, 2> is the place <0.5, 0> with weight 2.
        optional_comma();
        return {*named, Parse_Float()};
    }
    const auto [u, v, weight] = Parse_Vector();
    return {{u, v}, weight};
}

void parse_trim_curve(Trimming_Shape& shape)
{
    Trim_Segment segment{parse_order("Trimming shape: wrong number of control points")};
    // With an order of 2, `rational` is not accepted and is left unread.
    const bool rational = segment.Order > 2 && accept(Token_Id::Rational);
    for (std::size_t i = 0; i < segment.Order; ++i) {
        optional_comma();
        const auto [place, weight] = parse_trim_point(shape, i == 0, rational);
        segment.Weights[i] = weight;
        // The start of a curve goes through continue_trim_at, which parse_new_trim also uses to
        // bring the outline back to its first point.
        if (i == 0)
            continue_trim_at(shape, place);
        else
            shape.Points.push_back(place);
    }
    shape.Segments.push_back(segment);
    optional_comma();
}

Shared<Trimming_Shape> parse_new_trim()
{
    auto shape = tracked_share<Trimming_Shape>("trimmig shape");
    parse_trim_type(*shape);
    // Runs of curves and motions alternate until neither follows. A type is accepted only before
    // the first curve.
    do {
        while (starts_float(peek_token()))
            parse_trim_curve(*shape);
    } while (parse_trim_motion(*shape));

    if (shape->Points.empty())
        Fatal_Error("Trimming shape must have at least one curve.");
    // Done after the motions, so that the outline returns to where its first point has ended up.
    // The test above makes sure that there is one.
    continue_trim_at(*shape, shape->Points.front());
    Compute_Trim_Bounds(*shape);
    return shape;
}

/// A declared shape is shared unless it is changed.
Shared<Trimming_Shape> parse_declared_trim(Shared<Trimming_Shape> declared)
{
    // Only peeks, because Parse_Trimmed_By still expects the '}'.
    if (peek_token() == Token_Id::Right_Brace)
        return declared;
    // Changes go to a copy, so other users of the declared shape keep theirs.
    auto shape = tracked_share<Trimming_Shape>("trimming shape", *declared);
    while (parse_trim_type(*shape) || parse_trim_motion(*shape))
        continue;
    Compute_Trim_Bounds(*shape);
    return shape;
}

} // namespace

Owned<Object> Parse_Bicubic_Patch()
{
    if (auto copy = parse_statement_opening())
        return copy;
    auto patch = parse_bicubic_shape();
    // This is why the statement is not read by parse_object_statement: the patch has to be known
    // through UV_Map_Object while its modifiers are read. The pointer owns nothing and is cleared
    // before the patch is handed to the caller.
    UV_Map_Object = patch.get();
    Parse_Object_Modifiers(*patch);
    UV_Map_Object = nullptr;
    return patch;
}

Owned<Object> Parse_Bezier_Patch()
{
    return parse_object_statement(parse_bezier_shape);
}

Shared<Trimming_Shape> Parse_Trimmed_By()
{
    expect_open_brace();
    auto shape = accept(Token_Id::Trimmed_By_Identifier)
        ? parse_declared_trim(identifier_value<Shared<Trimming_Shape>>())
        : parse_new_trim();
    expect_close_brace();
    return shape;
}

} // namespace halcyra
