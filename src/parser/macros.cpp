/*
 * Defines, calls and leaves macros by working on positions in the scene text. A definition stores
 * its parameter names and where the body begins and ends, then skips the body unread. A call reads
 * its arguments, moves the tokenizer to the stored position and binds the arguments in the top
 * symbol table. Leaving the macro input undoes the move.
 */
#include "parser/macros.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "parser/conditionals.h"
#include "parser/declarations.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"

namespace halcyra {
namespace {

// The limit is enforced at the definition, which keeps every index into the fixed array in
// `Invoke_Macro` within bounds.
constexpr std::size_t MAX_PARAMETERS = 19;

using Parameter_Names = Tracked_Vector<Name*, "macro parameters">;

// Calls hold a shared pointer to this record, so it must not change once the definition is
// complete.
struct Macro {
    Parameter_Names parameters;
    Source_Position body;
    const char* end = nullptr; ///< behind the '#' of its #end
};

// True from the start of a definition to the end of its parameter list. Reading a token there can
// run into another #macro, which this flag turns into an error.
bool reading_macro_head = false;

void require_macro_version()
{
    if (language_version() < 3.1)
        Fatal_Error("Macros require #version 3.1 but #version %4.2lf is set.\n", language_version());
}

Name& parse_macro_name()
{
    // An ordinary read would call a macro that already has this name. Here the name itself is
    // wanted, so that the macro can be defined again.
    const Token_Id kind = Get_Token_Without_Calls().Id;
    if (kind == Token_Id::Macro_Identifier)
        Remove_Symbol(GLOBAL_TABLE, current_name());
    else if (kind != Token_Id::Undeclared_Identifier)
        Expected_Token_Error(Token_Id::Undeclared_Identifier);
    return current_name();
}

Parameter_Names parse_parameter_names()
{
    using enum Token_Id;
    Parameter_Names names;
    expect(Left_Paren);
    for (Token_Id kind; (kind = Get_Token().Function_Id) != Right_Paren; optional_comma()) {
        // A parameter may reuse the name of a declared value, which it then hides during a call.
        if (kind != Undeclared_Identifier && kind != File_Identifier && !is_copyable_kind(kind))
            Expected_Text_Error("identifier or expression.");
        if (names.size() == MAX_PARAMETERS)
            Fatal_Error("Too many parameters");
        names.push_back(&current_name());
    }
    return names;
}

} // namespace

void Parse_Macro_Definition()
{
    if (std::exchange(reading_macro_head, true))
        Fatal_Error("Cannot nest macro definitions");
    require_macro_version();
    Name& name = parse_macro_name();
    const auto macro = tracked_share<Macro>("macro");
    macro->parameters = parse_parameter_names();
    reading_macro_head = false;

    // The position must be taken before the body is skipped, as skipping moves the tokenizer to
    // the end.
    macro->body = scan_position();
    macro->end = skip_macro_body();
    Add_Symbol(GLOBAL_TABLE, name, share_value({.kind = Token_Id::Macro_Identifier, .record = macro}));
}

void Invoke_Macro()
{
    require_macro_version();
    const Shared<Macro> macro = identifier_value<Shared<Macro>>(); // an argument may redefine it
    const std::size_t count = macro->parameters.size();

    std::array<Shared<Identifier_Value>, MAX_PARAMETERS> arguments;
    expect(Token_Id::Left_Paren);
    for (std::size_t i = 0; i < count; ++i) {
        arguments[i] = parse_macro_argument();
        // A null argument means that the list ended early. With three parameters and two
        // arguments, `i` is 2, the number found.
        if (!arguments[i])
            Fatal_Error("Expected %zu parameters but only %zu found.", count, i);
        optional_comma();
    }
    expect(Token_Id::Right_Paren);

    begin_macro_call(macro->end);
    enter_input(Input_Kind::Macro_Call, macro->body);
    // Binding waits until all arguments are read, so each is evaluated in the caller's scope. A
    // macro with parameters A and B can thus be called with (B, A) without one binding disturbing
    // the other.
    for (std::size_t i = 0; i < count; ++i)
        Add_Symbol(top_symbol_table(), *macro->parameters[i], std::move(arguments[i]));
}

void Return_From_Macro()
{
    // Tests the version in force at the end of the body, so a body that sets one below 3.1 fails
    // here.
    require_macro_version();
    leave_input(Input_Kind::Macro_Call);
}

} // namespace halcyra
