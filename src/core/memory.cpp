/*
 * Hands out malloc blocks behind a header that links them into one doubly linked list, newest
 * first. Allocating and freeing keep the list and the statistics in step, and Free_All_Memory
 * empties the list without asking any owner. Init_Memory_Tracking has to run before memory gets
 * short, since Out_Of_Memory can only report through Fatal_Error if there is a reserve to give
 * back.
 */
#include "core/memory.h"

#include "core/large_pages.h"
#include "core/last_resort_exit.h"
#include "core/messages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <utility>

namespace halcyra {
namespace {

/// Lies immediately in front of every block.
struct alignas(std::max_align_t) Memory_Block_Header {
    // Includes the header, so that release subtracts from `live` exactly what link added.
    std::size_t total_size;
    const char* description;
    // Leads to the next newer block and is null in the newest, while `next` leads to the older
    // ones.
    Memory_Block_Header* previous;
    Memory_Block_Header* next;
};

/// Set aside at start-up and given back when the heap is exhausted, so that there is room to say so.
constexpr std::size_t RESERVE_SIZE = std::size_t{256} * 1024;

constexpr std::size_t LARGEST_REQUEST = std::numeric_limits<std::ptrdiff_t>::max();

struct {
    Memory_Block_Header* newest = nullptr;
    Allocation_Statistics statistics;
    std::byte* reserve = nullptr;
} heap;

void link(Memory_Block_Header* header)
{
    if (heap.newest)
        heap.newest->previous = header;
    header->next = std::exchange(heap.newest, header);

    Allocation_Statistics& statistics = heap.statistics;
    statistics.smallest = std::min(statistics.smallest, header->total_size);
    statistics.largest = std::max(statistics.largest, header->total_size);
    statistics.live += header->total_size;
    statistics.peak = std::max(statistics.peak, statistics.live);
}

void release(Memory_Block_Header* header)
{
    (header->previous ? header->previous->next : heap.newest) = header->next;
    if (header->next)
        header->next->previous = header->previous;
    heap.statistics.live -= header->total_size;
    std::free(header);
}

} // namespace

std::byte* tracked_malloc(std::size_t count, std::size_t size, const Purpose& purpose)
{
    if (count == 0 || size == 0)
        Fatal_Error("Attempt to malloc zero size block (File: %s Line: %u).\n", purpose.place.file_name(),
                    purpose.place.line());
    // Dividing the limit avoids a product that wraps: with a 64-bit size_t, 2^61 items of 8 bytes
    // would multiply to 0 and pass as a tiny request.
    if (count > (LARGEST_REQUEST - sizeof(Memory_Block_Header)) / size)
        Out_Of_Memory(purpose.description, LARGEST_REQUEST);

    const std::size_t total_size = count * size + sizeof(Memory_Block_Header);
    auto* const header = static_cast<Memory_Block_Header*>(std::malloc(total_size));
    if (!header)
        Out_Of_Memory(purpose.description, count * size);
    prefer_large_pages({reinterpret_cast<std::byte*>(header), total_size});
    link(new (header) Memory_Block_Header{total_size, purpose.description, nullptr, nullptr});
    // The header's size is a multiple of its alignment, so the address just past it suits any
    // ordinary type too.
    return reinterpret_cast<std::byte*>(header + 1);
}

void tracked_free(std::byte* block, std::source_location place)
{
    if (!block)
        Fatal_Error("Attempt to free NULL pointer (File: %s Line: %u).\n", place.file_name(), place.line());
    release(reinterpret_cast<Memory_Block_Header*>(block) - 1);
}

const char* block_description(const std::byte* block)
{
    return (reinterpret_cast<const Memory_Block_Header*>(block) - 1)->description;
}

void Out_Of_Memory(const char* description, std::size_t size)
{
    // A fixed array on the stack, because the message must be built while the heap has nothing to
    // give.
    std::array<char, 256> message;
    std::snprintf(message.data(), message.size(), "Out of memory.  Cannot allocate %zu bytes for %s.\n", size,
                  description);
    if (heap.reserve) {
        // The pointer is emptied before the error is reported, so if memory runs out again during
        // the report, the call takes the bare exit below instead of freeing the reserve twice.
        std::free(std::exchange(heap.reserve, nullptr));
        Fatal_Error("%s", message.data());
    }
    exit_with_bare_message(message.data());
}

void Init_Memory_Tracking()
{
    if (!heap.reserve)
        heap.reserve = static_cast<std::byte*>(std::malloc(RESERVE_SIZE));
}

void Free_All_Memory()
{
    Status_Message("Reclaiming memory\n");
    // Each release moves heap.newest on to the next older block, which ends the loop. The reserve
    // is not on the list and stays.
    while (heap.newest)
        release(heap.newest);
    heap.statistics = {};
}

const Allocation_Statistics& allocation_statistics()
{
    return heap.statistics;
}

} // namespace halcyra
