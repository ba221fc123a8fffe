/*
 * Reads a name and a value of whatever kind follows, and stores the one under the other.
 * Parse_Declare settles the place first, Parse_Declared_Value picks a parser by the first token,
 * and store_value checks the kind before it overwrites anything. Macro arguments take the same
 * route, except that many lone identifiers are shared instead of copied. A new name is in the
 * symbol table, still without a value, while its first value is being read. Where the parser looks
 * one token past a value, macro calls and directives are held back, so that they don't run before
 * the value is stored.
 */
#include "parser/declarations.h"

#include "core/messages.h"
#include "parser/atmosphere_statements.h"
#include "parser/blend_map_statements.h"
#include "parser/camera_statement.h"
#include "parser/expressions.h"
#include "parser/function_statements.h"
#include "parser/media_statements.h"
#include "parser/object_statements.h"
#include "parser/patch_statements.h"
#include "parser/splines.h"
#include "parser/syntax.h"
#include "parser/texture_statements.h"
#include "parser/tokenizer_control.h"
#include "parser/transform_statements.h"

namespace halcyra {
namespace {

// The order matters: numeric_value takes the entry at width - 1, so width 1 is a float, width 3 a
// vector and width 5 a colour.
constexpr std::array KINDS_BY_WIDTH{Token_Id::Float_Identifier, Token_Id::UV_Vector_Identifier,
                                    Token_Id::Vector_Identifier, Token_Id::Vector_4D_Identifier,
                                    Token_Id::Colour_Identifier};

bool is_numeric_kind(Token_Id kind)
{
    return std::ranges::find(KINDS_BY_WIDTH, kind) != KINDS_BY_WIDTH.end();
}

/// The kinds whose identifiers are a whole value by themselves, and never the start of an expression.
bool is_record_kind(Token_Id kind)
{
    using enum Token_Id;
    constexpr Token_Id kinds[] = {
        Array_Identifier,     Camera_Identifier,     Colour_Map_Identifier, Density_Identifier,  Density_Map_Identifier,
        Finish_Identifier,    Fog_Identifier,        Interior_Identifier,   Material_Identifier, Media_Identifier,
        Normal_Identifier,    Normal_Map_Identifier, Object_Identifier,     Pigment_Identifier,  Pigment_Map_Identifier,
        Rainbow_Identifier,   Sky_Sphere_Identifier, Slope_Map_Identifier,  Texture_Identifier,  Texture_Map_Identifier,
        Transform_Identifier,
    };
    return std::ranges::find(kinds, kind) != std::end(kinds);
}

/// The kinds that can be declared, but neither copied nor passed to a macro.
bool is_fixed_kind(Token_Id kind)
{
    return kind == Token_Id::Function_Identifier || kind == Token_Id::Spline_Identifier
        || kind == Token_Id::Trimmed_By_Identifier;
}

/// A record that begins as `start` and is filled in by its statement's parser.
template <class Record, class Parser>
Owned<Record> parsed_into(const Record& start, const Purpose& purpose, Parser parse)
{
    // The statement changes a copy, so the default that it starts from stays as it was for later
    // declarations.
    auto record = tracked_new<Record>(purpose, start);
    parse(*record);
    return record;
}

template <class Record>
Record parsed_afresh(void (&parse)(Record&))
{
    Record record;
    parse(record);
    return record;
}

Shared<Texture> parse_layered_texture()
{
    Shared<Texture> texture = parse_texture_block();
    // The search for a further texture reads one token past the block. A directive found there has
    // to wait until this texture is stored.
    const Macro_Calls calls(false);
    while (accept(Token_Id::Texture))
        layer_textures(texture, parse_texture_block());
    return texture;
}

Owned<Pigment> parse_density_block()
{
    expect_open_brace();
    Owned<Pigment> density = Parse_Media_Density();
    expect_close_brace();
    return density;
}

/// A statement that can stand as a value.
struct Value_Statement {
    Token_Id keyword;
    Token_Id kind;
    // Called with the keyword already consumed, so it begins at what follows, such as the open
    // brace.
    std::any (*parse)();
};

// Wraps a parser, with its arguments fixed at compile time, as a plain function without
// parameters. This lets parsers with different results share one table. The std::any holds exactly
// the type that the parser returns, and a reader has to cast to that same type.
template <auto Parse, auto... ARGUMENTS>
std::any record_from()
{
    return Parse(ARGUMENTS...);
}

template <Blend_Type TYPE>
constexpr auto blend_map_record = record_from<Parse_Blend_Map, TYPE, Pattern_Type::None>;

constexpr Value_Statement VALUE_STATEMENTS[] = {
    {Token_Id::Array, Token_Id::Array_Identifier, record_from<Parse_Array_Declaration>},
    {Token_Id::Camera, Token_Id::Camera_Identifier,
     []() -> std::any { return parsed_into(*Default_Camera, "camera", Parse_Camera); }},
    {Token_Id::Colour_Map, Token_Id::Colour_Map_Identifier, record_from<Parse_Colour_Map>},
    {Token_Id::Density, Token_Id::Density_Identifier, record_from<parse_density_block>},
    {Token_Id::Density_Map, Token_Id::Density_Map_Identifier, blend_map_record<Blend_Type::Density>},
    {Token_Id::Finish, Token_Id::Finish_Identifier,
     []() -> std::any { return parsed_into(default_layer().Finish, "finish", Parse_Finish); }},
    {Token_Id::Fog, Token_Id::Fog_Identifier, record_from<Parse_Fog>},
    {Token_Id::Function, Token_Id::Function_Identifier, record_from<Parse_Function>},
    {Token_Id::Interior, Token_Id::Interior_Identifier, []() -> std::any { return parsed_afresh(Parse_Interior); }},
    {Token_Id::Material, Token_Id::Material_Identifier, []() -> std::any { return parsed_afresh(Parse_Material); }},
    {Token_Id::Media, Token_Id::Media_Identifier, record_from<Parse_Media>},
    {Token_Id::Normal, Token_Id::Normal_Identifier, []() -> std::any { return parsed_afresh(parse_normal_block); }},
    {Token_Id::Normal_Map, Token_Id::Normal_Map_Identifier, blend_map_record<Blend_Type::Normal>},
    {Token_Id::Pigment, Token_Id::Pigment_Identifier,
     []() -> std::any { return parsed_into(default_layer().Pigment, "pigment", parse_pigment_block); }},
    {Token_Id::Pigment_Map, Token_Id::Pigment_Map_Identifier, blend_map_record<Blend_Type::Pigment>},
    {Token_Id::Rainbow, Token_Id::Rainbow_Identifier, record_from<Parse_Rainbow>},
    {Token_Id::Sky_Sphere, Token_Id::Sky_Sphere_Identifier, record_from<Parse_Sky_Sphere>},
    {Token_Id::Slope_Map, Token_Id::Slope_Map_Identifier, blend_map_record<Blend_Type::Slope>},
    {Token_Id::Spline, Token_Id::Spline_Identifier, record_from<Parse_Spline>},
    {Token_Id::Texture, Token_Id::Texture_Identifier, record_from<parse_layered_texture>},
    {Token_Id::Texture_Map, Token_Id::Texture_Map_Identifier, blend_map_record<Blend_Type::Texture>},
    {Token_Id::Transform, Token_Id::Transform_Identifier, record_from<Parse_Transform_Block>},
    {Token_Id::Trimmed_By, Token_Id::Trimmed_By_Identifier, record_from<Parse_Trimmed_By>},
};

Identifier_Value parse_numeric_declaration(Token_Id first)
{
    // An expression ends only when the token behind it is seen. In "#declare A = 1 #declare B = A"
    // the second directive must not run before A has its value.
    const Macro_Calls calls(false);
    if (starts_expression(first))
        return numeric_value(Parse_Numeric_Value());
    // Reached when the first token starts a colour but no expression. The width is the maximum
    // even if few channels were named, which makes the result a colour.
    const Colour c = Parse_Colour();
    return numeric_value({{c.red, c.green, c.blue, c.filter, c.transmit}, Expression_Value::MAX_WIDTH});
}

/// Reads the name after #declare or #local. A new one exists from here on, without a value as yet.
Value_Place parse_declared_name(Scope scope)
{
    const Token_Id kind = Get_Target_Token().Function_Id;
    const bool declared = kind != Token_Id::Undeclared_Identifier;
    // Reserved words and macro names end here, as do other identifiers that cannot hold a declared
    // value.
    if (declared && !is_copyable_kind(kind) && !is_fixed_kind(kind) && kind != Token_Id::Empty_Array)
        Expected_Token_Error(Token_Id::Undeclared_Identifier);
    // A global declaration of a known name writes to the place that the token stands for and adds
    // no entry. An array element is overwritten in place under either scope, because it has no
    // symbol of its own.
    if (declared && (scope == Scope::Global || current_place().array))
        return current_place();

    // This also finds a name whose first value is still being read, which a second entry would hide for good.
    Name& name = current_name();
    const int table = scope == Scope::Local ? top_symbol_table() : GLOBAL_TABLE;
    // Only the newest entry counts. If that is a global and the scope is local, a second entry is
    // added, which hides the global and leaves its value alone.
    if (name.entries.empty() || name.entries.back().table != table) {
        const Shared<Identifier_Value> value = share_value({});
        Add_Symbol(table, name, value);
        return {value};
    }
    return {name.entries.back().value};
}

} // namespace

void Parse_Declare(Scope scope)
{
    // The place is settled before the value is read, so "#declare A = A" with a new A finds a name
    // without a value and stops with an error.
    const Value_Place place = parse_declared_name(scope);
    expect(Token_Id::Equals);
    auto value = Parse_Declared_Value();
    if (!value)
        Expected_Text_Error("RValue to declare");
    // The semicolon is looked for only after numbers. Macro calls are off again, because this too
    // may read ahead to the next directive before the value is stored.
    if (is_numeric_kind(value->kind)) {
        const Macro_Calls calls(false);
        optional_semicolon();
    }
    store_value(place, std::move(*value));
    // The token read ahead may have been looked up before the store, and may even be the name just
    // declared.
    refresh_lookahead();
}

std::optional<Identifier_Value> Parse_Declared_Value()
{
    const Nesting_Guard guard;
    const Token_Id first = peek_token();
    if (starts_expression(first) || starts_colour(first))
        return parse_numeric_declaration(first);
    if (starts_string(first))
        return Identifier_Value{.kind = Token_Id::String_Identifier, .record = Parse_String()};
    if (first == Token_Id::Undeclared_Identifier)
        Fatal_Error("Cannot assign uninitialized identifier.\n");
    // The identifier is the whole value here; no operator is looked for behind it.
    if (is_record_kind(first))
        return Copy_Identifier_Value(*Get_Token().value);
    // The peeked token selects the row, and accept then consumes the keyword.
    for (const auto& [keyword, kind, parse] : VALUE_STATEMENTS)
        if (first == keyword && accept(keyword))
            return Identifier_Value{.kind = kind, .record = parse()};
    if (Owned<Object> object = Parse_Object())
        return Identifier_Value{.kind = Token_Id::Object_Identifier, .record = std::move(object)};
    return std::nullopt;
}

Shared<Identifier_Value> parse_macro_argument()
{
    const Token& first = Get_Token();
    if (first.Id == Token_Id::Undeclared_Identifier)
        Fatal_Error("Cannot pass uninitialized identifier as macro parameter.\nInitialize first.\n");
    // The caller's own value is handed over, so a change made through it inside the macro shows in
    // the caller's identifier.
    if (is_record_kind(first.Id))
        return first.value;

    // Id gives the class of a token and Function_Id its exact kind: a float identifier has the Id
    // of a float function. Colour identifiers are left out and yield a new value.
    const bool may_be_lone = is_numeric_kind(first.Function_Id) && first.Id != Token_Id::Colour_Identifier;
    Shared<Identifier_Value> identifier = may_be_lone ? first.value : nullptr;
    // A lone identifier costs one more token, the one that shows the expression has ended. For
    // "A," the count matches and A itself is passed; "A*2" reads further, so its result is passed
    // as a new value.
    const std::uint64_t with_lookahead = tokens_read() + 1;
    Unget_Token();
    auto value = Parse_Declared_Value();
    if (identifier && tokens_read() == with_lookahead)
        return identifier;
    return value ? share_value(std::move(*value)) : nullptr;
}

void store_value(const Value_Place& place, Identifier_Value value)
{
    const Token_Id old_kind = place.kind();
    // A name without a value and an empty array accept any kind. Otherwise the kind is fixed: a
    // name that holds a float cannot be given a vector.
    if (old_kind != value.kind && old_kind != Token_Id::Undeclared_Identifier && old_kind != Token_Id::Empty_Array)
        Fatal_Error("Attempted to redefine %s as %s.", token_text(old_kind), token_text(value.kind));
    // The array keeps the kind of its elements itself, so it has to be updated along with the
    // element.
    if (place.array)
        place.array->element_kind = value.kind;
    *place.value = std::move(value);
}

Identifier_Value numeric_value(const Expression_Value& numbers)
{
    // The width must be from 1 to 5, as it is used as an index without a check.
    Identifier_Value value{KINDS_BY_WIDTH[numbers.width - 1], numbers};
    if (value.kind == Token_Id::Colour_Identifier)
        for (double& channel : value.numbers.components)
            channel = static_cast<float>(channel);
    return value;
}

Identifier_Value Copy_Identifier_Value(const Identifier_Value& value)
{
    // This comes before any copying, so functions, splines and trimming shapes end in a fatal
    // error.
    if (is_fixed_kind(value.kind))
        Fatal_Error("Cannot copy identifier");

    // Of the shared records only an array is ever changed through its identifier; statements copy the others first.
    if (const auto* const array = std::any_cast<Shared<Array_Value>>(&value.record))
        return {.kind = value.kind, .record = Copy_Array(**array)};
    return value;
}

bool is_copyable_kind(Token_Id kind)
{
    return is_numeric_kind(kind) || kind == Token_Id::String_Identifier || is_record_kind(kind);
}

} // namespace halcyra
