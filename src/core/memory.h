// The tracked allocator. Every block is on one list, so that the statistics know the memory in use and the exit can
// reclaim it. Programs hold blocks through the types of owners.h.
#pragma once

#include <cstddef>
#include <source_location>

namespace halcyra {

/// What a block is for and who asks for it. A string literal converts to it and brings its caller's file and line.
struct Purpose {
    const char* description;
    std::source_location place;

    constexpr Purpose(const char* text, std::source_location caller = std::source_location::current())
        : description(text), place(caller)
    {
    }
};

/// Room for `count` items of `size` bytes, aligned for any type. Never null: failure is a fatal error.
[[nodiscard]] std::byte* tracked_malloc(std::size_t count, std::size_t size, const Purpose& purpose);
void tracked_free(std::byte* block, std::source_location place = std::source_location::current());

/// The description under which a live block was allocated.
const char* block_description(const std::byte* block);

[[noreturn]] void Out_Of_Memory(const char* description, std::size_t size);

void Init_Memory_Tracking();

/// Releases every live block, whoever owns it. No owner may be used or destroyed afterwards.
void Free_All_Memory();

/// Sizes in bytes, block headers included.
struct Allocation_Statistics {
    std::size_t smallest = 65535;
    std::size_t largest = 0;
    std::size_t live = 0;
    std::size_t peak = 0;
};

const Allocation_Statistics& allocation_statistics();

} // namespace halcyra
