// What all statement parsers share: braces, commas, and the errors and warnings that name a place in the scene.
#pragma once

#include "parser/token_id.h"

namespace halcyra {

/// Forgets all open braces.
void Reset_Brace_Stack();

/// Requires '{', and remembers the current token as the statement that it opens.
void expect_open_brace();
void expect_close_brace();
void optional_comma();

/// Takes a ';', and from language version 3.1 on warns when there is none.
void optional_semicolon();

/// Stands at the top of every parser that can be reached from itself, so that a scene nested without end gets a parse
/// error before the machine's stack is used up.
class Nesting_Guard {
public:
    Nesting_Guard();
    ~Nesting_Guard();
    Nesting_Guard(const Nesting_Guard&) = delete;
    Nesting_Guard& operator=(const Nesting_Guard&) = delete;
};

// "... expected but ... found instead", of the current token. Any other parse error is a plain Fatal_Error.
[[noreturn]] void Expected_Token_Error(Token_Id expected);
[[noreturn]] void Expected_Text_Error(const char* expected);

[[noreturn]] void Keyword_Only_In_Error(const char* keyword, const char* statement);
[[noreturn]] void Keyword_Not_Here_Error(const char* keyword, const char* place);

/// A warning headed by the scene file and line.
void Scene_Warning(double level, const char* text);
void Warn_Misplaced_Keyword(Token_Id found, Token_Id statement);

/// Says that the syntax just read is not, or may not be, understood by earlier versions.
void Print_Compat_Note(bool certainly_incompatible);

/// Echoes the last scene lines on the fatal stream and begins an error line.
void Print_Error_Location();

} // namespace halcyra
