#pragma once

#include "core/memory.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

namespace halcyra {

/// A large block of zeros. Unlike a vector's, its pages cost nothing until they are touched.
class Zeroed_Memory {
public:
    explicit Zeroed_Memory(std::size_t byte_count)
        : block(static_cast<std::uint8_t*>(std::calloc(byte_count, 1))), size(byte_count)
    {
        if (!block)
            Out_Of_Memory("the emulated PC", byte_count);
    }

    std::span<std::uint8_t> bytes() const { return {block.get(), size}; }
    std::uint8_t& operator[](std::size_t offset) const { return bytes()[offset]; }

private:
    struct Releaser {
        void operator()(std::uint8_t* memory) const { std::free(memory); }
    };

    std::unique_ptr<std::uint8_t, Releaser> block;
    std::size_t size;
};

} // namespace halcyra
