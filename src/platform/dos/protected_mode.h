// The bridge from this protected-mode program to the BIOS and the memory of the real-mode PC, by way of the DPMI host.
#pragma once

#include "platform/pc/registers.h"

#include <optional>
#include <span>

namespace halcyra {

/// A place in memory, as protected mode names it.
struct Far_Address {
    Selector selector = 0;
    std::uint32_t offset = 0;

    Far_Address operator+(std::uint32_t distance) const { return {selector, offset + distance}; }
};

/// A block of conventional memory, which both modes can reach.
struct Real_Block {
    Selector selector;
    std::uint16_t segment;
};

/// Forgets the kept selectors, which mean nothing to another DPMI host.
void pm_init();

/// An interrupt in protected mode, with the program's own segments.
Registers pm_int386(Interrupt number, Registers registers);

/// An interrupt in real mode; `es` and `ds` are real-mode segments.
Registers pm_real_int86(Interrupt number, const Registers& registers);

std::optional<Real_Block> pm_alloc_real_block(std::uint32_t size);
void pm_free_real_block(const Real_Block& block);

std::optional<Selector> pm_create_selector(Address base, std::uint32_t limit);
Selector pm_get_bios_selector();
Far_Address pm_get_real_pointer(std::uint16_t segment, std::uint16_t offset);

/// The address at which the program finds a range of physical memory.
std::optional<Address> pm_map_physical_near(Address physical, std::uint32_t length);

// To reach beyond a segment's limit is a protection fault, which ends the program.
std::uint8_t pm_peek_byte(Far_Address address);
std::uint16_t pm_peek_word(Far_Address address);
void pm_poke_word(Far_Address address, std::uint16_t value);
void pm_copy_from_far(std::span<std::byte> destination, Far_Address source);
void pm_copy_to_far(Far_Address destination, std::span<const std::byte> source);

} // namespace halcyra
