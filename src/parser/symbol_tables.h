// The names of a scene. There is a stack of tables: the global one, and one for each include file and macro call in
// progress. Each spelling is stored once and lists its own meanings, so a lookup never walks the stack.
#pragma once

#include "core/owners.h"
#include "parser/identifier_value.h"

#include <string>
#include <string_view>

namespace halcyra {

/// Below it lie the reserved words.
constexpr int GLOBAL_TABLE = 1;

struct Symbol_Entry {
    int table;
    Shared<Identifier_Value> value;
};

/// Lives until the tables are destroyed.
struct Name {
    std::string text;
    Token_Id keyword = Token_Id::Undeclared_Identifier;         ///< of a reserved word
    Tracked_Vector<Symbol_Entry, "symbol table entry"> entries; ///< the last one hides the others
};

/// Sets up the reserved words and an empty global table.
void Load_Reserved_Words();
void Destroy_Symbol_Tables();

Name& intern_name(std::string_view text);

void Push_Symbol_Table();
void Pop_Symbol_Table();
int top_symbol_table();

void Add_Symbol(int table, Name& name, Shared<Identifier_Value> value);
void Remove_Symbol(int table, Name& name);

} // namespace halcyra
