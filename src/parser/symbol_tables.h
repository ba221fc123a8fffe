// The names of a scene. There is a stack of tables: the global one, and one for each include file and macro call in
// progress. Each spelling is stored once and lists its own meanings, so a lookup never walks the stack.
#pragma once

#include "core/owners.h"
#include "parser/identifier_value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace halcyra {

/// Below it lie the reserved words.
constexpr int GLOBAL_TABLE = 1;

struct Symbol_Entry {
    int table;
    Shared<Identifier_Value> value;
};

/// FNV-1a, built up a character at a time, so that the scanner can work it out as it reads a word.
constexpr std::uint32_t EMPTY_NAME_HASH = 2166136261U;

constexpr std::uint32_t name_hash(std::uint32_t hash, char c)
{
    return (hash ^ static_cast<unsigned char>(c)) * 16777619U;
}

constexpr std::uint32_t name_hash(std::string_view text)
{
    std::uint32_t hash = EMPTY_NAME_HASH;
    for (const char c : text)
        hash = name_hash(hash, c);
    return hash;
}

/// Lives until the tables are destroyed.
struct Name {
    std::string text;
    std::uint32_t hash = 0;                                     ///< name_hash(text)
    Token_Id keyword = Token_Id::Undeclared_Identifier;         ///< of a reserved word
    Tracked_Vector<Symbol_Entry, "symbol table entry"> entries; ///< the last one hides the others
};

/// Sets up the reserved words and an empty global table.
void Load_Reserved_Words();
void Destroy_Symbol_Tables();

/// `hash` is name_hash(text).
Name& intern_name(std::string_view text, std::uint32_t hash);

inline Name& intern_name(std::string_view text)
{
    return intern_name(text, name_hash(text));
}

void Push_Symbol_Table();
void Pop_Symbol_Table();
int top_symbol_table();

void Add_Symbol(int table, Name& name, Shared<Identifier_Value> value);
void Remove_Symbol(int table, Name& name);

} // namespace halcyra
