#include "parser/symbol_tables.h"

#include "core/messages.h"

namespace halcyra {
namespace {

constexpr int MAX_SYMBOL_TABLES = 100;
constexpr std::size_t FIRST_SLOT_COUNT = 2048;

/// A hash table with linear probing. Its size is a power of two, and at most half of it is in use.
using Name_Slots = Tracked_Vector<Owned<Name>, "symbol table">;

struct Symbol_Tables {
    Name_Slots slots;
    std::size_t name_count = 0;

    /// The names that were added to each table above the global one.
    std::array<Tracked_Vector<Name*, "symbol table">, MAX_SYMBOL_TABLES> locals;
    int top = GLOBAL_TABLE;
} tables;

/// The slot that holds a name, or the empty one where it belongs. Two names seldom share a hash, so the text is
/// nearly always compared only to confirm it.
Owned<Name>& slot_for(std::string_view text, std::uint32_t hash)
{
    const std::size_t mask = tables.slots.size() - 1;
    for (std::size_t index = hash;; ++index) {
        Owned<Name>& slot = tables.slots[index & mask];
        if (!slot || (slot->hash == hash && std::ranges::equal(slot->text, text)))
            return slot;
    }
}

[[gnu::noinline]] void double_slots()
{
    for (Owned<Name>& name : std::exchange(tables.slots, Name_Slots(2 * tables.slots.size())))
        if (name) {
            Owned<Name>& slot = slot_for(name->text, name->hash);
            slot = std::move(name);
        }
}

[[gnu::noinline]] Name& add_name(Owned<Name>& slot, std::string_view text, std::uint32_t hash)
{
    slot = tracked_new<Name>("symbol name");
    slot->text = text;
    slot->hash = hash;
    ++tables.name_count;
    return *slot;
}

/// Just behind the entries that a name has in `table` and below it.
auto end_of_table(Name& name, int table)
{
    return std::ranges::upper_bound(name.entries, table, {}, &Symbol_Entry::table);
}

} // namespace

void Load_Reserved_Words()
{
    tables.slots.resize(FIRST_SLOT_COUNT);
    for (const auto& [id, text] : reserved_words())
        intern_name(text).keyword = id;
}

void Destroy_Symbol_Tables()
{
    tables = {};
}

Name& intern_name(std::string_view text, std::uint32_t hash)
{
    if (2 * tables.name_count >= tables.slots.size())
        double_slots();
    Owned<Name>& slot = slot_for(text, hash);
    return slot ? *slot : add_name(slot, text, hash);
}

void Push_Symbol_Table()
{
    if (tables.top + 1 == MAX_SYMBOL_TABLES)
        Fatal_Error("Too many nested symbol tables");
    ++tables.top;
}

void Pop_Symbol_Table()
{
    for (Name* const name : tables.locals[tables.top])
        if (!name->entries.empty() && name->entries.back().table == tables.top)
            name->entries.pop_back();
    tables.locals[tables.top--].clear();
}

int top_symbol_table()
{
    return tables.top;
}

void Add_Symbol(int table, Name& name, Shared<Identifier_Value> value)
{
    name.entries.insert(end_of_table(name, table), {table, std::move(value)});
    if (table != GLOBAL_TABLE)
        tables.locals[table].push_back(&name);
}

void Remove_Symbol(int table, Name& name)
{
    const auto end = end_of_table(name, table);
    if (end == name.entries.begin() || std::prev(end)->table != table)
        Fatal_Error("Tried to free undefined symbol");
    name.entries.erase(std::prev(end));
}

} // namespace halcyra
