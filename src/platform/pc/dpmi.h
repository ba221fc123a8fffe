// Interrupt 31h: the DPMI host, through which a protected-mode program reaches the rest of the PC.
#pragma once

#include "platform/pc/registers.h"

#include <map>
#include <optional>
#include <vector>

namespace halcyra {

class Machine;

/// The value of AX that calls each. The carry flag reports failure.
enum Dpmi_Service : std::uint16_t {
    ALLOCATE_DESCRIPTOR = 0x0000,
    GET_SEGMENT_BASE = 0x0006,
    SET_SEGMENT_BASE = 0x0007,
    SET_SEGMENT_LIMIT = 0x0008,
    SET_ACCESS_RIGHTS = 0x0009,
    ALLOCATE_DOS_BLOCK = 0x0100,
    FREE_DOS_BLOCK = 0x0101,
    SIMULATE_REAL_INTERRUPT = 0x0300,
    MAP_PHYSICAL_ADDRESS = 0x0800,
};

/// The registers of a simulated real-mode interrupt, as they lie in memory.
struct [[gnu::packed]] Real_Mode_Call {
    std::uint32_t edi = 0, esi = 0, ebp = 0, reserved = 0, ebx = 0, edx = 0, ecx = 0, eax = 0;
    std::uint16_t flags = 0, es = 0, ds = 0, fs = 0, gs = 0, ip = 0, cs = 0, sp = 0, ss = 0;

    static Real_Mode_Call of(const Registers& r)
    {
        return {r.edi, r.esi, 0, 0, r.ebx, r.edx, r.ecx, r.eax, r.carry, r.es, r.ds};
    }
    Registers registers() const { return {eax, ebx, ecx, edx, esi, edi, es, ds, (flags & 1) != 0}; }
};
static_assert(sizeof(Real_Mode_Call) == 50);

/// The program's own segment starts at linear address 0. Its stack is the part of it that the host can see.
constexpr Selector PROGRAM_DATA = 0x0F;
constexpr Address PROGRAM_STACK = 0x9F000;

class Dpmi_Host {
public:
    Registers call(Machine& machine, Registers registers);

    /// None for an unknown selector, or where the bytes reach beyond the segment's limit.
    std::optional<Address> linear_address(Selector selector, std::uint32_t offset, std::size_t size) const;

private:
    struct Descriptor {
        Address base = 0;
        std::uint32_t limit = 0;
    };

    bool serve(Machine& machine, Registers& registers);
    bool serve_descriptor(Registers& registers);
    bool simulate_real_interrupt(Machine& machine, const Registers& registers) const;
    bool allocate_dos_block(Registers& registers);
    Selector add_descriptor(Descriptor descriptor);

    std::map<Selector, Descriptor> descriptors{{PROGRAM_DATA, {0, UINT32_MAX}}};
    std::map<Address, Selector> dos_blocks; ///< by their first byte
};

} // namespace halcyra
