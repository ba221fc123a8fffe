/*
 * Turns the raw tokens of the scanner into the stream that the parsers read. On the way it looks
 * up words, carries out directives and macro calls, and goes on across the end of an include file
 * or macro, so that a parser sees one continuous text. All state is in the single `tokenizer`
 * record: one current token, a flag that says it is to be delivered again, and a stack of the
 * inputs being read. Lookahead is thus one token deep, and a token returned by reference is
 * overwritten by the next read. Open_Tokenizer must come before any reading, and Close_Tokenizer
 * puts everything back to its starting state.
 */
#include "parser/tokenizer.h"

#include "core/messages.h"
#include "core/options.h"
#include "core/run_state.h"
#include "parser/conditionals.h"
#include "parser/directives.h"
#include "parser/macros.h"
#include "parser/syntax.h"
#include "parser/tokenizer_control.h"
#include "parser/user_files.h"
#include "platform/host/terminal.h"
#include "render/render_loops.h"

namespace halcyra {
namespace {

constexpr int TOKENS_PER_DOT = 1001;
// The first line of dots counts as already filled to column 10, so it takes 69 dots before the
// break; later lines start from 0 and take 79.
constexpr int FIRST_DOT_COLUMN = 10;
constexpr int LAST_DOT_COLUMN = 78;

/// What becomes of a word.
enum class Lookup { Value, Target, None };

// One text being read, and the place to go back to when it is left.
struct Input {
    Input_Kind kind;
    // The scanner's place in the outer text, saved on entry. leave_input() moves it out, so it is
    // good for one return only.
    Source_Position return_position;
};

// The default values are also the reset state, since Close_Tokenizer assigns an empty record. A
// new field needs a default that suits the start of a scene.
struct Tokenizer {
    Token token;
    bool given_back = false;
    Name* name = nullptr;      ///< null when the token is no word
    Shared<Array_Value> array; ///< of which the last identifier was an element

    // The last entry is the text being read now. Looking up a word and reaching the end of a file
    // both use back(), so the stack must not be empty while tokens are read.
    Tracked_Vector<Input, "include stack"> inputs;
    // The end of the scene can be read more than once; this keeps the closing line break to the
    // first time.
    bool scene_ended = false;

    std::uint64_t token_count = 0;
    int tokens_to_dot = TOKENS_PER_DOT; ///< a dot is shown at every TOKENS_PER_DOT-th token
    int dot_column = FIRST_DOT_COLUMN;
} tokenizer;

Source_Position start_of_scene()
{
    if (options.Input_From_Stdin) {
        // It can be read only once, and every frame of an animation needs it.
        static const std::vector<std::uint8_t> piped = [] {
            const File_Bytes bytes = read_to_end(standard_input(), "standard input");
            return std::vector(bytes.begin(), bytes.end());
        }();
        return start_of_source(options.input_file_name, {piped.begin(), piped.end()});
    }
    const auto file = Open_Library_File(scene_file_name(options.input_file_name), {".hcy", ".HCY"}, If_Missing::Report);
    if (!file)
        Fatal_Error("Cannot open input file.");
    // Set only for a scene that comes from a file; a piped one returns before this.
    run_state.scene_file = file->path;
    return start_of_source(*file);
}

// Polls for a user abort as well as showing the dot, so both happen once in 1001 counted tokens.
void show_progress()
{
    Poll_User_Abort();
    Status_Message(".");
    if (++tokenizer.dot_column > LAST_DOT_COLUMN) {
        tokenizer.dot_column = 0;
        Status_Message("\n");
    }
}

void count_token()
{
    ++tokenizer.token_count;
    if (--tokenizer.tokens_to_dot == 0) {
        tokenizer.tokens_to_dot = TOKENS_PER_DOT;
        show_progress();
    }
}

/// At the end of a file: true when reading goes on in the file that included it.
bool resume_outer_file()
{
    // Copied, because leave_input() removes the entry it came from.
    const Input_Kind kind = tokenizer.inputs.back().kind;
    if (kind == Input_Kind::Include_File) {
        leave_input(kind);
        return true;
    }
    // The end of a user file goes to its reader as End_Of_File, and the input stays on the stack
    // until that reader leaves it.
    if (kind != Input_Kind::User_File) {
        if (inside_conditional())
            Fatal_Error("End of file reached but #end expected.");
        if (!std::exchange(tokenizer.scene_ended, true))
            Status_Message("\n");
    }
    return false;
}

/// The next token of the text, across the ends of include files and macros.
Token_Id scan_across_inputs()
{
    for (;;) {
        const Token_Id id = scan_token(tokenizer.token);
        // A `#` may be the one that ends a macro's text, which return_at_macro_end() decides. When
        // either kind of end has been crossed, the loop scans again, now in the outer text, and
        // the caller sees no sign of it.
        const bool crossed =
            id == Token_Id::Hash ? return_at_macro_end() : id == Token_Id::End_Of_File && resume_outer_file();
        if (!crossed)
            return id;
    }
}

/// Gives the current token the value of a declared name, or of the array element that its subscripts select.
Token_Id read_identifier(Name& name, Lookup lookup)
{
    // The last entry is the declaration in force. The name must have at least one.
    Value_Place place{name.entries.back().value};
    if (place.kind() == Token_Id::Array_Identifier) {
        place = follow_subscripts(place.value);
        // An element without a value may be named as the target of an assignment, but not read.
        if (!place.is_assigned() && lookup != Lookup::Target)
            Fatal_Error("Attempt to access uninitialized array element.");
        // Set again, because names read within the subscripts would have replaced it.
        tokenizer.name = &name;
    }
    // The kind and the number are taken before the next lines move the value out of `place`.
    const Token_Id kind = place.kind();
    tokenizer.token.number = place.value->numbers.components[0];
    tokenizer.token.value = std::move(place.value);
    tokenizer.array = std::move(place.array);
    return kind;
}

Token_Id look_up_word(Lookup lookup)
{
    Name& name = intern_name(tokenizer.token.text, tokenizer.token.hash);
    tokenizer.name = &name;
    // The table spells this id `func_id`. It names a kind of token, so the word is refused before
    // it could pass for a real function.
    if (name.keyword == Token_Id::Function_Identifier)
        Fatal_Error("'%s' is a reserved word and cannot be used in a scene.", name.text.c_str());
    // A declared value goes before a keyword of the same name. In a user file declarations are
    // passed over, so its words can only be keywords or unknown.
    if (name.entries.empty() || tokenizer.inputs.back().kind == Input_Kind::User_File)
        return name.keyword;
    return read_identifier(name, lookup);
}

// Keeps the exact id beside its group: for `sin`, Function_Id is Sin and Id is Float_Function.
void set_token(Token_Id id)
{
    tokenizer.token.Function_Id = id;
    tokenizer.token.Id = folded(id);
}

void read_token(Lookup lookup)
{
    const Token_Id id = scan_across_inputs();
    // Cleared first, so a token that is no word, or one read with Lookup::None, leaves no name
    // behind.
    tokenizer.name = nullptr;
    set_token(id == Token_Id::Undeclared_Identifier && lookup != Lookup::None ? look_up_word(lookup) : id);
}

// Also asked of a token that was given back: one read while calls were off is carried out when it
// is fetched again with calls on.
bool must_be_carried_out()
{
    return (tokenizer.token.Id == Token_Id::Hash || tokenizer.token.Id == Token_Id::Macro_Identifier)
        && Macro_Calls_Allowed;
}

const Token& next_token(Lookup lookup)
{
    for (;;) {
        // A token that was given back keeps the look-up it was read with; `lookup` affects only a
        // fresh one.
        const bool fresh = !std::exchange(tokenizer.given_back, false);
        if (fresh)
            read_token(lookup);
        if (!must_be_carried_out()) {
            // Counting here leaves out the directives and macro names carried out below, and
            // counts a token that is given back only once.
            if (fresh && tokenizer.token.Id != Token_Id::End_Of_File)
                count_token();
            return tokenizer.token;
        }
        // Directives and macros read tokens through this function again. The guard lasts for one
        // turn of the loop, so it spans what is nested in this step and not the steps that follow
        // it.
        const Nesting_Guard guard;
        if (tokenizer.token.Id == Token_Id::Hash)
            Parse_Directive();
        else
            Invoke_Macro();
    }
}

} // namespace

const Token& Get_Token()
{
    // Most calls only fetch the lookahead again.
    if (!tokenizer.given_back || must_be_carried_out())
        return next_token(Lookup::Value);
    tokenizer.given_back = false;
    return tokenizer.token;
}

// Only sets a flag, so a second call before the next read does nothing more; two tokens cannot be
// given back.
void Unget_Token()
{
    tokenizer.given_back = true;
}

const Token& current_token()
{
    return tokenizer.token;
}

bool accept(Token_Id id)
{
    // A match is used up, and anything else stays for the next read. With a comma ahead,
    // accept(Comma) takes it, while accept(Right_Brace) returns false and leaves it. The test is
    // on the folded id, so ask for Float_Function and not for Sin.
    tokenizer.given_back = Get_Token().Id != id;
    return !tokenizer.given_back;
}

void expect(Token_Id id)
{
    if (Get_Token().Id != id)
        Expected_Token_Error(id);
}

// Directives and macro calls that stand before the token are carried out, so even a peek can
// change declarations.
Token_Id peek_token()
{
    const Token_Id id = Get_Token().Id;
    Unget_Token();
    return id;
}

// Here `#` and macro names come back as plain tokens. If one is given back, the next Get_Token
// carries it out, provided calls are allowed then.
const Token& Get_Token_Without_Calls()
{
    const Macro_Calls calls(false);
    return Get_Token();
}

const Token& Get_Target_Token()
{
    return next_token(Lookup::Target);
}

const Token& Get_Word_Token()
{
    return next_token(Lookup::None);
}

// To be called only when the current token is a word that was looked up; otherwise the pointer is
// null.
Name& current_name()
{
    return *tokenizer.name;
}

// Meaningful only while the current token is an identifier, since `array` is kept from the last
// identifier when other tokens follow.
Value_Place current_place()
{
    return {tokenizer.token.value, tokenizer.array};
}

// Brings a lookahead identifier up to date when its declaration has changed since it was read. An
// array element is left alone, because its subscripts have already been read.
void refresh_lookahead()
{
    Name* const name = tokenizer.name;
    if (!tokenizer.given_back || !name || name->entries.empty() || tokenizer.array)
        return;
    // Lowered during the read: if the name now holds an array, its subscripts must come from the
    // text and not from this same token.
    tokenizer.given_back = false;
    set_token(read_identifier(*name, Lookup::Value));
    tokenizer.given_back = true;
}

std::uint64_t tokens_read()
{
    return tokenizer.token_count;
}

// Scans without looking words up, so nothing in the skipped text is called or evaluated. It has no
// exit of its own at the end of the scene and relies on an open conditional, for which
// resume_outer_file() then reports the error.
Skipped_To skip_to_directive()
{
    for (const char* after_hash = nullptr;;) {
        const Token_Id id = scan_across_inputs();
        if (id != Token_Id::Hash)
            count_token();
        if (after_hash && id == Token_Id::Undeclared_Identifier)
            return {intern_name(tokenizer.token.text, tokenizer.token.hash).keyword, after_hash};
        // Holds for one token only, so the directive word must come right after the `#`. In `# "a"
        // #end` the string clears it, the second `#` sets it again, and `end` is returned with the
        // position just after that `#`.
        after_hash = id == Token_Id::Hash ? scan_position().next : nullptr;
    }
}

void enter_input(Input_Kind kind, Source_Position start)
{
    if (kind == Input_Kind::Include_File || kind == Input_Kind::Macro_Call)
        Push_Symbol_Table();
    // The position must be saved before scan_from() moves the scanner to the new text.
    tokenizer.inputs.push_back({kind, scan_position()});
    scan_from(std::move(start));
}

// Leaves every input down to and including the innermost one of this kind, which must be on the
// stack. With a scene, a macro call and an include file open, leaving Macro_Call takes two turns:
// the first returns to the macro, the second to the scene.
void leave_input(Input_Kind kind)
{
    for (bool left = false; !left; tokenizer.inputs.pop_back()) {
        Input& input = tokenizer.inputs.back();
        if (input.kind != Input_Kind::User_File)
            Pop_Symbol_Table();
        scan_from(std::move(input.return_position));
        left = input.kind == kind;
    }
}

// Macro calls and user files do not count, and the scene file itself is at depth 0.
int include_depth()
{
    return static_cast<int>(std::ranges::count(tokenizer.inputs, Input_Kind::Include_File, &Input::kind));
}

void Open_Tokenizer()
{
    Run_Stage = Stage::Parser_Init;
    // Clears what an earlier parse left behind. It must come before the reserved words are loaded,
    // because it destroys the symbol tables.
    Close_Tokenizer();
    enter_input(Input_Kind::Scene, start_of_scene());
    Load_Reserved_Words();
}

void Close_Tokenizer()
{
    tokenizer = {};
    // This switch, like the states reset below, lies outside the record, so the assignment above
    // does not reach it.
    Macro_Calls_Allowed = true;
    Reset_Conditionals();
    Abandon_User_Files();
    Destroy_Symbol_Tables();
    Reset_Scanner();
}

} // namespace halcyra
