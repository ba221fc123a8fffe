/*
 * Serves the DPMI calls of a protected-mode program. call works on its own copy of the registers,
 * passes it through serve, and returns it with the carry flag telling failure. The services share
 * a table of descriptors and a table of DOS blocks, in which each block refers to the descriptor
 * made for it. A simulated real-mode interrupt goes back through Machine::interrupt with registers
 * taken from the program's memory.
 */
#include "platform/pc/dpmi.h"

#include "platform/pc/machine.h"

namespace halcyra {
namespace {

constexpr Address FIRST_DOS_BLOCK = 0x10000;
constexpr std::uint32_t PARAGRAPH = 16;
// Steps of 8 leave the low three bits of a selector alone, which on x86 hold the table and the
// privilege level: 0Fh is followed by 17h and 1Fh.
constexpr Selector SELECTOR_STEP = 8;

} // namespace

Registers Dpmi_Host::call(Machine& machine, Registers registers)
{
    const bool refused = std::ranges::count(machine.configuration.failing_dpmi_services, low_word(registers.eax)) > 0;
    // A service that is configured to fail never reaches serve, so it changes neither the tables
    // nor the other registers.
    registers.carry = refused || !serve(machine, registers);
    return registers;
}

std::optional<Address> Dpmi_Host::linear_address(Selector selector, std::uint32_t offset, std::size_t size) const
{
    const auto found = descriptors.find(selector);
    // The limit is the last valid offset, so one is added, in 64 bits because UINT32_MAX would
    // wrap to 0. With a limit of FFh, four bytes at FCh fit and five do not.
    if (found == descriptors.end() || offset + size > std::uint64_t{found->second.limit} + 1)
        return std::nullopt;
    return found->second.base + offset;
}

bool Dpmi_Host::serve(Machine& machine, Registers& registers)
{
    switch (low_word(registers.eax)) {
    // The new segment has base 0 and limit 0, so it reaches a single byte until the program sets
    // its limit.
    case ALLOCATE_DESCRIPTOR: registers.eax = add_descriptor({}); return true;
    case ALLOCATE_DOS_BLOCK: return allocate_dos_block(registers);
    case FREE_DOS_BLOCK:
        // A selector that belongs to no DOS block stops here with its descriptor untouched;
        // PROGRAM_DATA therefore cannot be removed.
        return std::erase_if(dos_blocks, [&](const auto& block) { return block.second == low_word(registers.edx); })
            && descriptors.erase(low_word(registers.edx));
    case SIMULATE_REAL_INTERRUPT: return simulate_real_interrupt(machine, registers);
    case MAP_PHYSICAL_ADDRESS: return true; // linear addresses are physical ones
    default: return serve_descriptor(registers);
    }
}

bool Dpmi_Host::serve_descriptor(Registers& registers)
{
    const auto found = descriptors.find(low_word(registers.ebx));
    if (found == descriptors.end())
        return false;
    Descriptor& descriptor = found->second;
    switch (low_word(registers.eax)) {
    case GET_SEGMENT_BASE:
        registers.ecx = high_word(descriptor.base);
        registers.edx = low_word(descriptor.base);
        return true;
    case SET_SEGMENT_BASE: descriptor.base = long_of(registers.ecx, registers.edx); return true;
    case SET_SEGMENT_LIMIT: descriptor.limit = long_of(registers.ecx, registers.edx); return true;
    case SET_ACCESS_RIGHTS: return true; // every segment is data that may be written
    default: return false;
    }
}

bool Dpmi_Host::simulate_real_interrupt(Machine& machine, const Registers& registers) const
{
    const auto address = linear_address(registers.es, registers.edi, sizeof(Real_Mode_Call));
    if (!address)
        return false;
    const Registers given = machine.load<Real_Mode_Call>(*address).registers();
    // The result replaces the block that held the arguments, with the interrupt's own carry in its
    // flags. Success of this service says only that the block could be reached.
    machine.store(*address, Real_Mode_Call::of(machine.interrupt(low_byte(registers.ebx), given)));
    return true;
}

/// Takes the first gap that is large enough.
bool Dpmi_Host::allocate_dos_block(Registers& registers)
{
    const std::uint32_t size = low_word(registers.ebx) * PARAGRAPH;
    Address start = FIRST_DOS_BLOCK;
    for (const auto& [base, selector] : dos_blocks) {
        if (start + size <= base)
            break;
        // The map is ordered by address, so start moves past one block after another: a block at
        // 10000h with limit 1FFh makes 10200h the next candidate.
        start = base + descriptors.at(selector).limit + 1;
    }
    // An empty request has to be refused, since size - 1 would wrap to a limit of 4 GB.
    if (size == 0 || start + size > PROGRAM_STACK)
        return false;
    // AX gets the real-mode segment, 1000h for a block at 10000h, and DX the selector for
    // protected mode.
    registers.eax = start / PARAGRAPH;
    registers.edx = dos_blocks[start] = add_descriptor({start, size - 1});
    return true;
}

Selector Dpmi_Host::add_descriptor(Descriptor descriptor)
{
    // The map is never empty, as PROGRAM_DATA stays in it. Once the highest selector is freed, its
    // number is given out again.
    const Selector selector = descriptors.rbegin()->first + SELECTOR_STEP;
    descriptors[selector] = descriptor;
    return selector;
}

} // namespace halcyra
