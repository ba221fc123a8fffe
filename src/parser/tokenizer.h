// The stream of tokens that every statement is read from. Directives, macro calls and include files are dealt with
// inside Get_Token and never show. Parsing needs one token of lookahead: read it, and use it or give it back.
#pragma once

#include "core/owners.h"
#include "parser/identifier_value.h"
#include "parser/token_id.h"

#include <cstdint>
#include <string>

namespace halcyra {

struct Token {
    /// Float functions and values arrive as Float_Function, vector ones as Vector_Function, and `rgb` and its kin as
    /// Colour_Keyword.
    Token_Id Id = Token_Id::End_Of_File;
    Token_Id Function_Id = Token_Id::End_Of_File; ///< the token's own id, before that folding
    double number = 0;                            ///< of a Float_Constant or a Float_Identifier
    std::string text;                             ///< of an identifier or a String_Literal
    std::uint32_t hash = 0;                       ///< name_hash(text) of an identifier
    Shared<Identifier_Value> value;               ///< of a declared identifier
};

/// Makes the next token current. The record is overwritten by every later read: copy what is needed first.
const Token& Get_Token();

/// The same, giving the token's own id: Sin, X or Red in place of the group that it folds to.
inline Token_Id Get_Unfolded_Token()
{
    return Get_Token().Function_Id;
}

/// Makes the next Get_Token deliver the current token again. One level only.
void Unget_Token();

const Token& current_token();

/// Takes the next token if it is `id`, and otherwise gives it back.
bool accept(Token_Id id);

/// Takes the next token, which must be `id`.
void expect(Token_Id id);

/// The id of the next token, which is given back.
Token_Id peek_token();

/// The record of the identifier that is the current token; numbers are read as expressions instead. T is the type that
/// its statement's parser returns: Owned<Object> for an Object_Identifier. It may be gone after the next token is read,
/// so copy it at once.
template <class T>
const T& identifier_value()
{
    return std::any_cast<const T&>(current_token().value->record);
}

void Open_Tokenizer();

/// Safe to call at any time, also when nothing is open.
void Close_Tokenizer();

} // namespace halcyra
