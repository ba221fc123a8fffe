#pragma once

#include <cstddef>
#include <span>

namespace halcyra {

/// Asks for a new block to be backed by large pages, which are far quicker to fault in. It may be refused, and it does
/// nothing for a block that is too small. The host defines it.
void prefer_large_pages(std::span<std::byte> block);

} // namespace halcyra
