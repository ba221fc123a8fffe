/*
 * Asks the kernel for large pages in the aligned 2 MB stretches of a block, a hint whose failure
 * changes nothing.
 */
#include "core/large_pages.h"

#include <cstdint>

#include <sys/mman.h>

namespace halcyra {

void prefer_large_pages(std::span<std::byte> block)
{
    constexpr std::size_t LARGE_PAGE = std::size_t{2} << 20;
    // The distance up to the next boundary: 0x1000 for an address of 0x1FF000, zero on a boundary.
    const std::size_t to_boundary = -reinterpret_cast<std::uintptr_t>(block.data()) % LARGE_PAGE;
    if (block.size() >= to_boundary + LARGE_PAGE)
        madvise(block.data() + to_boundary, (block.size() - to_boundary) / LARGE_PAGE * LARGE_PAGE, MADV_HUGEPAGE);
}

} // namespace halcyra
