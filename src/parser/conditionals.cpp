/*
 * Runs the conditional and loop directives and tracks macro definitions and calls, on one stack of
 * nested entries. run_conditional takes a directive word, updates the stack and then lets
 * Skip_Tokens pass over text while the innermost state asks for it. Directives met in skipped text
 * go through the same stack, so an #end is matched to its own opening. An #end that closes a macro
 * call returns from the macro.
 */
#include "parser/conditionals.h"

#include "core/messages.h"
#include "core/numbers.h"
#include "parser/expressions.h"
#include "parser/macros.h"
#include "parser/tokenizer_control.h"

namespace halcyra {
namespace {

constexpr std::size_t MAX_CONDITIONAL_DEPTH = 199;

// The order matters: Skip_Tokens compares with If_Not_Taken, so states that run text must stand
// before it and states that skip text after it.
enum class Conditional_State {
    None,
    While_Running,
    If_Taken,
    Else_Part,
    Switch_Read,
    Case_Matched,
    Macro_Call,

    // In these, text is skipped
    If_Not_Taken,
    Case_Not_Matched,
    Skipping_To_End,
    Macro_Definition,
};
using enum Conditional_State;

struct Conditional_Entry {
    Conditional_State state;
    double switch_value = 0;
    Source_Position loop_start = {};
    const char* macro_end = nullptr;
};

// An entry is off the stack while its condition is read, since a macro called from there may hold directives too.
using Conditional_Stack = Tracked_Vector<Conditional_Entry, "conditional stack">;
Conditional_Stack conditionals;

Conditional_State current_state()
{
    return conditionals.empty() ? None : conditionals.back().state;
}

void push_conditional(Conditional_Entry entry)
{
    if (conditionals.size() == MAX_CONDITIONAL_DEPTH)
        Fatal_Error("Too many nested conditionals or macros.\n");
    conditionals.push_back(std::move(entry));
}

Conditional_Entry pop_conditional()
{
    Conditional_Entry entry = std::move(conditionals.back());
    conditionals.pop_back();
    return entry;
}

double Parse_Condition_Float()
{
    const Macro_Calls calls(false);
    return Parse_Paren_Float();
}

bool parse_condition()
{
    // A value within EPSILON of 0 is false, so a small rounding error does not make a condition
    // true; -1 is true.
    return std::abs(Parse_Condition_Float()) > EPSILON;
}

void begin_if(bool condition)
{
    push_conditional({condition ? If_Taken : If_Not_Taken});
}

void begin_while()
{
    // Kept from before the condition, so that a repetition reads and tests it again.
    Source_Position start = scan_position();
    const bool running = parse_condition();
    push_conditional({.state = running ? While_Running : Skipping_To_End, .loop_start = std::move(start)});
}

void repeat_while(Source_Position start)
{
    if (start.file != scan_position().file)
        Fatal_Error("#while loop didn't end in file where it started.");
    // run_end has already popped the entry and begin_while pushes a new one, so the stack does not
    // grow with the number of passes.
    scan_from(std::move(start));
    begin_while();
}

bool parse_clause(Token_Id word, double value)
{
    if (word == Token_Id::Case)
        return std::abs(Parse_Condition_Float() - value) < EPSILON;
    const Macro_Calls calls(false);
    const auto [low, high] = Parse_Paren_Float_Pair();
    return Closed_Range{low, high}.contains(value);
}

/// Once a clause has matched, execution falls through the later ones.
void test_clause(Token_Id word)
{
    Conditional_Entry entry = pop_conditional();
    const bool matches = parse_clause(word, entry.switch_value);
    // After #switch (2), #case (1) gives Case_Not_Matched and #case (2) Case_Matched, and #case
    // (3) stays Case_Matched unless a #break came first.
    entry.state = matches || entry.state == Case_Matched ? Case_Matched : Case_Not_Matched;
    push_conditional(std::move(entry));
}

void begin_switch()
{
    const double value = Parse_Condition_Float();
    push_conditional({Switch_Read, value});
    // While this token is read, run_clause sees Switch_Read and hands the #case or #range back.
    // The state is tested again below, since another directive may have changed the stack on the
    // way.
    const Token_Id word = Get_Token().Id;
    if ((word != Token_Id::Case && word != Token_Id::Range) || current_state() != Switch_Read)
        Fatal_Error("#switch not followed by #case or #range.");
    test_clause(word);
}

void run_clause(Token_Id word)
{
    switch (current_state()) {
    case Switch_Read: Unget_Token(); break; // begin_switch is waiting for it
    case Case_Matched:
    case Case_Not_Matched: test_clause(word); break;
    case Skipping_To_End: break;
    default: Fatal_Error("Mis-matched '#case' or '#range'.");
    }
}

void run_else()
{
    switch (current_state()) {
    case If_Taken: conditionals.back().state = Skipping_To_End; break;
    case If_Not_Taken: conditionals.back().state = Else_Part; break;
    // With no match so far, #else acts as the clause that matches. After a match, execution falls
    // into it as into a later #case.
    case Case_Not_Matched: conditionals.back().state = Case_Matched; break;
    case Case_Matched:
    case Skipping_To_End: break;
    default: Fatal_Error("Mis-matched '#else'.");
    }
}

void run_break()
{
    if (current_state() == Case_Matched)
        conditionals.back().state = Skipping_To_End;
}

void run_end()
{
    if (current_state() == None || current_state() == Switch_Read)
        Fatal_Error("Mis-matched '#end'.");
    Conditional_Entry entry = pop_conditional();
    if (entry.state == While_Running)
        repeat_while(std::move(entry.loop_start));
    else if (entry.state == Macro_Call)
        Return_From_Macro();
}

/// The directives that divide or close the innermost entry, which count in skipped text too.
bool continue_conditional(Token_Id word)
{
    switch (word) {
        using enum Token_Id;
    case Case:
    case Range: run_clause(word); return true;
    case Else: run_else(); return true;
    case Break: run_break(); return true;
    case End: run_end(); return true;
    default: return false;
    }
}

/// Skips for as long as the innermost entry says so. The result points behind the last '#' on the way.
const char* Skip_Tokens()
{
    Skipped_To directive{};
    while (current_state() >= If_Not_Taken) {
        directive = skip_to_directive();
        switch (directive.word) {
            using enum Token_Id;
        case If:
        case Ifdef:
        case Ifndef:
        case While:
        // An opening directive in skipped text is not evaluated. Its entry starts as
        // Skipping_To_End, which #else, #case and #break leave alone, so nothing inside runs and
        // its #end closes just this entry.
        case Switch: push_conditional({Skipping_To_End}); break;
        case Macro: push_conditional({Macro_Definition}); break;
        default: continue_conditional(directive.word);
        }
    }
    return directive.after_hash;
}

} // namespace

bool run_conditional(Token_Id word)
{
    switch (word) {
        using enum Token_Id;
    case If: begin_if(parse_condition()); break;
    case Ifdef: begin_if(Parse_Ifdef()); break;
    case Ifndef: begin_if(!Parse_Ifdef()); break;
    case While: begin_while(); break;
    case Switch: begin_switch(); break;
    default:
        if (!continue_conditional(word))
            return false;
    }
    Skip_Tokens();
    return true;
}

const char* skip_macro_body()
{
    const Shared<Source_File> file = scan_position().file;
    push_conditional({Macro_Definition});
    const char* const end = Skip_Tokens();
    // The pointer is just behind the '#' of the closing #end. It is null when the body ends in
    // another file, and a call then ends through the ordinary run of #end.
    return scan_position().file == file ? end : nullptr;
}

void begin_macro_call(const char* end)
{
    push_conditional({.state = Macro_Call, .macro_end = end});
}

bool return_at_macro_end()
{
    // Compares addresses, so a call ends at the '#' without reading the word after it. This needs
    // the text to stay in the same place between definition and call.
    if (current_state() != Macro_Call || conditionals.back().macro_end != scan_position().next)
        return false;
    run_end();
    return true;
}

bool inside_conditional()
{
    return !conditionals.empty();
}

void Reset_Conditionals()
{
    conditionals = Conditional_Stack();
}

bool Parse_Ifdef()
{
    using enum Token_Id;
    expect(Left_Paren);
    bool declared = false;
    if (const Token& token = Get_Word_Token(); token.Id == Undeclared_Identifier || token.Id == String_Literal) {
        const Name& name = intern_name(token.text);
        // The last entry of the name counts. Subscripts are followed to the element they name, so
        // a declared array with that element unassigned gives false.
        declared = !name.entries.empty() && follow_subscripts(name.entries.back().value).is_assigned();
    }
    expect(Right_Paren);
    return declared;
}

} // namespace halcyra
