/*
 * Checks the punctuation between the parts of a statement and words the parser's errors and
 * warnings. The brace functions keep a stack of the tokens that opened each block, so that a
 * missing brace can be reported with the name of its statement. Such an error is printed in pieces
 * that must keep their order: Print_Error_Location begins the line, a Fatal_Message says what was
 * expected, and Found_Instead_Error names the current token and ends the run of the parser.
 */
#include "parser/syntax.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/scene_settings.h"
#include "core/text.h"
#include "parser/scanner.h"
#include "parser/tokenizer.h"

namespace halcyra {
namespace {

constexpr int BRACE_STACK_SIZE = 200;

/// Far above what the limits on braces, macros and conditionals allow, and far below what the machine's stack holds.
constexpr int MAX_NESTING = 2000;

// `top` is the index of the innermost open statement, and 0 means that none is open. Slot 0 is
// therefore passed over, and 199 statements fit.
struct Brace_Stack {
    std::array<Token_Id, BRACE_STACK_SIZE> statements = {};
    int top = 0;
} braces;

int nesting = 0;

// Finishes a line that the caller has begun, hence the leading blanks. The token it names is the
// current one, so the offending token must already have been read.
[[noreturn]] void Found_Instead_Error()
{
    using enum Token_Id;
    const Token& token = current_token();
    Run_Stage = Stage::Parse_Error;
    if (token.Id != token.Function_Id)
        Fatal_Error(" %s '%s' found instead.\n", token_text(token.Id), token_text(token.Function_Id));
    if (token.Id == Undeclared_Identifier)
        Fatal_Error(" undeclared identifier '%s' found instead.\n", token.text.c_str());
    Fatal_Error(" %s found instead.\n", token_text(token.Id));
}

} // namespace

void Reset_Brace_Stack()
{
    braces = {};
}

void expect_open_brace()
{
    if (braces.top + 1 < BRACE_STACK_SIZE)
        ++braces.top;
    else
        Scene_Warning(0, "Too many nested '{' braces.\n");
    // This has to come before Get_Token, which makes the brace the current token. When the stack
    // is full, the last slot is overwritten and the index stays within the array.
    const Token_Id statement = braces.statements[braces.top] = current_token().Id;

    if (Get_Token().Id != Token_Id::Left_Brace) {
        Print_Error_Location();
        Fatal_Message("Missing { after %s, ", token_text(statement));
        Found_Instead_Error();
    }
}

void expect_close_brace()
{
    if (Get_Token().Id != Token_Id::Right_Brace) {
        Print_Error_Location();
        Fatal_Message("No matching } in %s,", token_text(braces.statements[braces.top]));
        Found_Instead_Error();
    }
    // A surplus brace only gets a warning, and `top` does not fall below 0.
    if (braces.top > 0)
        --braces.top;
    else
        Scene_Warning(0, "Possible '}' brace missmatch.");
}

void optional_comma()
{
    accept(Token_Id::Comma);
}

void optional_semicolon()
{
    // accept stands first so that a semicolon is taken in every language version, even where its
    // absence would not matter.
    if (!accept(Token_Id::Semicolon) && language_version() >= 3.1)
        Scene_Warning(0, "All #version and #declares of float, vector, and color require semi-colon ';' at end.\n");
}

Nesting_Guard::Nesting_Guard()
{
    // The count includes the new guard, so 2000 may be alive at once and the next one is an error.
    if (++nesting > MAX_NESTING)
        Fatal_Error("Scene is nested too deeply.");
}

Nesting_Guard::~Nesting_Guard()
{
    --nesting;
}

void Expected_Token_Error(Token_Id expected)
{
    Expected_Text_Error(token_text(expected));
}

void Expected_Text_Error(const char* expected)
{
    Print_Error_Location();
    Fatal_Message("%s expected but", expected);
    Found_Instead_Error();
}

void Keyword_Only_In_Error(const char* keyword, const char* statement)
{
    Fatal_Error("Keyword '%s' can only be used in a %s statement.", keyword, statement);
}

void Keyword_Not_Here_Error(const char* keyword, const char* place)
{
    Fatal_Error("Keyword '%s' cannot be used %s.", keyword, place);
}

void Scene_Warning(double level, const char* text)
{
    // Without a file name there is no place to report, and the warning goes out without one.
    if (const auto [file_name, line] = token_location(); file_name)
        Warning_Message(level, "%s:%d: warning: %s\n", file_name, line, text);
    else
        Warning_Message(level, "warning: %s\n", text);
}

void Warn_Misplaced_Keyword(Token_Id found, Token_Id statement)
{
    // The formatted string is a temporary that lives until the call has returned, so its c_str()
    // stays valid for as long as it is needed.
    Scene_Warning(
        1.5, formatted("Found %s that should be in %s statement.", token_text(found), token_text(statement)).c_str());
}

void Print_Compat_Note(bool certainly_incompatible)
{
    Warning_Message(0,
                    "Use of this syntax %s backwards compatable with earlier versions\n"
                    "of Halcyra. The #version directive or +MV switch will not help.\n\n",
                    certainly_incompatible ? "is not" : "may not be");
}

void Print_Error_Location()
{
    const auto [file_name, line] = token_location();
    if (!file_name)
        return;
    std::string echo = echo_lines();
    // A null character would end the echo early, since it is printed as a C string.
    std::erase_if(echo, [](char c) { return c == '\0' || c == '\r'; });
    Fatal_Message("%s <----ERROR\n\n%s:%d: error: ", echo.c_str(), file_name, line);
}

} // namespace halcyra
