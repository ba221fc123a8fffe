/*
 * Reads the word after a '#' and hands control to the routine for that directive. Parse_Directive
 * handles the named directives itself, offers other words to run_conditional, and gives back what
 * nobody takes. An include switches the input, so the tokens that follow come from the new file.
 */
#include "parser/directives.h"

#include "core/messages.h"
#include "core/options.h"
#include "parser/conditionals.h"
#include "parser/declarations.h"
#include "parser/expressions.h"
#include "parser/macros.h"
#include "parser/scene.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"
#include "parser/user_files.h"
#include "platform/dos/text_windows.h"
#include "platform/host/programs.h"
#include "render/frame.h"

namespace halcyra {

namespace {

constexpr int MAX_INCLUDE_DEPTH = 31;

void parse_version()
{
    // Keeps a directive behind the number from running before the new version is set.
    const Macro_Calls calls(false);
    frame.settings.language_version = Parse_Float();
    optional_semicolon();
}

void Open_Include_File()
{
    if (!skip_space())
        Fatal_Error("Expecting a string after INCLUDE.\n");
    // Checked before the name is read; at depth 31 a further include is fatal, which also stops a
    // file that includes itself.
    if (include_depth() == MAX_INCLUDE_DEPTH)
        Fatal_Error("Too many nested include files.\n");
    const std::string name = Parse_String();
    const auto file = Open_Library_File(name, {".inc", ".INC"}, If_Missing::Report);
    if (!file) {
        Run_Stage = Stage::Include_File;
        Fatal_Error("Cannot open include file %s.\n", name.c_str());
    }
    end_echo_line();
    // Comes last, since the name has to be read in full from the old input.
    enter_input(Input_Kind::Include_File, start_of_source(*file));
}

void parse_undef()
{
    using enum Token_Id;
    // Without calls, the name of a macro is read as a name and does not start the macro.
    const Token_Id kind = Get_Token_Without_Calls().Function_Id;
    if (kind == Undeclared_Identifier)
        Scene_Warning(0, "Attempt to undef unknown identifier");
    else if (kind == File_Identifier)
        close_current_file();
    else if ((is_copyable_kind(kind) || kind == Macro_Identifier) && !current_place().array)
        Remove_Symbol(current_name().entries.back().table, current_name());
    else
        Expected_Token_Error(Undeclared_Identifier);
}

[[noreturn]] void parse_error_directive()
{
    Fatal_Message("%s", Parse_Escaped_String().c_str());
    Fatal_Error("User error directive hit.");
}

} // namespace

void Parse_Directive()
{
    using enum Token_Id;
    const Token& word = Get_Token_Without_Calls();
    switch (word.Function_Id) {
    case Version: return parse_version();
    case Declare: return Parse_Declare(Scope::Global);
    case Local: return Parse_Declare(Scope::Local);
    case Undef: return parse_undef();
    case Default: return Parse_Default();
    case Include: return Open_Include_File();
    case Macro: return Parse_Macro_Definition();
    case Fopen: return Parse_Fopen();
    case Fclose: return Parse_Fclose();
    case Read: return Parse_Read();
    case Write: return Parse_Write();
    // The text goes through "%s", here and below, so that a percent sign in the scene's string is
    // printed and not taken as a format.
    case Warning: return Warning_Message(0, "%s", Parse_Escaped_String().c_str());
    case Debug: return Debug_Message("%s", Parse_Escaped_String().c_str());
    case Render: return Render_Message("%s", Parse_Escaped_String().c_str());
    case Statistics: return Statistics_Message("%s", Parse_Escaped_String().c_str());
    // Needs no return, as the routine never comes back.
    case Error: parse_error_directive();
    case System: {
        const std::string command = Parse_Escaped_String();
        // Done before the command runs, so that its output does not continue an unfinished status
        // line.
        end_open_status_line();
        run_in_shell(command);
        return;
    }
    default:
        // A number or float function after the '#' is an error at once; other unknown words are
        // given back to the caller.
        if (word.Id == Float_Function)
            Expected_Text_Error("object or directive.");
        if (!run_conditional(word.Id))
            Unget_Token();
    }
}

} // namespace halcyra
