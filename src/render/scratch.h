// Working storage for code that recurses once for each ray.
#pragma once

#include <cstddef>

namespace halcyra {

/// The entries that are appended to a shared list while it lives. They go when it does, and the list keeps its room, so
/// that nothing is allocated for a hit. A deeper level may move the list: entries are reached by index, never kept by
/// address.
template <class List>
class Scratch {
public:
    explicit Scratch(List& shared) : list(shared) {}
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    ~Scratch() { list.erase(list.begin() + base, list.end()); }

    std::size_t size() const { return list.size() - base; }
    auto& operator[](std::size_t index) const { return list[base + index]; }
    void push_back(const typename List::value_type& entry) { list.push_back(entry); }

private:
    List& list;
    std::size_t base = list.size();
};

/// Empties a list and frees its room.
template <class List>
void free_list(List& list)
{
    List().swap(list);
}

} // namespace halcyra
