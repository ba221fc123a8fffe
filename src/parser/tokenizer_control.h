// What directives, macros and declarations need of the tokenizer besides the stream of tokens.
#pragma once

#include "parser/arrays.h"
#include "parser/scanner.h"
#include "parser/symbol_tables.h"
#include "parser/tokenizer.h"

#include <cstdint>

namespace halcyra {

/// While this is false, a '#' and a macro's name are tokens like any other. One that is given back takes effect when it
/// is read again with calls allowed: that is how a value ends before the directive that follows it.
inline bool Macro_Calls_Allowed = true;

/// Sets Macro_Calls_Allowed until the end of a scope.
class Macro_Calls {
public:
    explicit Macro_Calls(bool allowed) : previous(std::exchange(Macro_Calls_Allowed, allowed)) {}
    ~Macro_Calls() { Macro_Calls_Allowed = previous; }
    Macro_Calls(const Macro_Calls&) = delete;
    Macro_Calls& operator=(const Macro_Calls&) = delete;

private:
    bool previous;
};

/// The next token, be it a '#' or a macro's name.
const Token& Get_Token_Without_Calls();

/// The next token as the place for a value: an array element need not have one yet.
const Token& Get_Target_Token();

/// The next token, with any word left as an Undeclared_Identifier.
const Token& Get_Word_Token();

// Of the identifier that is the current token
Name& current_name();
Value_Place current_place();

/// Looks up an identifier that was given back once more: it may be the one whose declaration it ended.
void refresh_lookahead();

/// How many tokens have been delivered, each counted once.
std::uint64_t tokens_read();

struct Skipped_To {
    Token_Id word;
    const char* after_hash;
};

/// Drops all up to the next '#', and reads the word after it.
Skipped_To skip_to_directive();

/// An include file and a macro call have a symbol table of their own. In a user file no identifier has a meaning.
enum class Input_Kind { Scene, Include_File, Macro_Call, User_File };

/// Reads from `start` on, until the input is left. An include file leaves itself at its end.
void enter_input(Input_Kind kind, Source_Position start);

/// Goes back to where the innermost input of this kind was entered.
void leave_input(Input_Kind kind);

int include_depth();

} // namespace halcyra
