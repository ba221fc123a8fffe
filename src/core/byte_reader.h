#pragma once

#include "core/messages.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace halcyra {

/// Reads the bytes of a file that is held in memory. Going beyond their end is a fatal error with the reader's message.
class Byte_Reader {
public:
    Byte_Reader(std::span<const std::uint8_t> content, const char* error) : data(content), message(error) {}

    /// Sets the message for the reads that follow.
    void on_error(const char* error) { message = error; }
    [[noreturn]] void fail() const { Fatal_Error("%s", message); }

    std::size_t position() const { return offset; }
    std::size_t remaining() const { return data.size() - offset; }
    bool at_end() const { return remaining() == 0; }

    /// Fails unless `count` more bytes are there: to be asked before allocating what a header promises.
    void require(std::size_t count) const
    {
        if (count > remaining())
            fail();
    }

    std::span<const std::uint8_t> bytes(std::size_t count)
    {
        require(count);
        offset += count;
        return data.subspan(offset - count, count);
    }

    void skip(std::size_t count) { bytes(count); }
    void seek(std::size_t target)
    {
        offset = 0;
        skip(target);
    }

    std::uint8_t peek() const
    {
        require(1);
        return data[offset];
    }

    std::uint8_t u8() { return bytes(1)[0]; }
    std::uint16_t u16_be() { return static_cast<std::uint16_t>(big_endian(2)); }
    std::uint16_t u16_le() { return static_cast<std::uint16_t>(little_endian(2)); }
    std::int16_t s16_be() { return static_cast<std::int16_t>(big_endian(2)); }
    std::uint32_t u32_be() { return big_endian(4); }

    /// An unsigned number of up to four bytes.
    std::uint32_t big_endian(std::size_t size)
    {
        std::uint32_t value = 0;
        for (const std::uint8_t byte : bytes(size))
            value = value << 8 | byte;
        return value;
    }

    std::uint32_t little_endian(std::size_t size)
    {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= std::uint32_t{u8()} << 8 * i;
        return value;
    }

private:
    std::span<const std::uint8_t> data;
    const char* message;
    std::size_t offset = 0;
};

} // namespace halcyra
