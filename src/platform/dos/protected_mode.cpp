/*
 * Turns requests for memory and real-mode services into interrupts to the DPMI host, all issued
 * through pm_int386; call_dpmi makes an empty result of a set carry flag. Two selectors are
 * created on first use and held in `kept`, until pm_init empties it. Far accesses take another
 * path: linear resolves the whole range first, then pc() moves the data.
 */
#include "platform/dos/protected_mode.h"

#include "platform/pc/machine.h"

namespace halcyra {
namespace {

constexpr std::uint32_t PAGE_MASK = 0xFFF;
constexpr std::uint16_t PAGE_GRANULAR_DATA = 0x8092;

struct Kept_Selectors {
    std::optional<Selector> bios_data, first_megabyte;
} kept;

std::optional<Registers> call_dpmi(const Registers& registers)
{
    const Registers result = pm_int386(DPMI_HOST, registers);
    return result.carry ? std::nullopt : std::optional(result);
}

// The services for base and limit take their value alike, split over CX:DX.
bool set_descriptor(Dpmi_Service service, Selector selector, std::uint32_t value)
{
    return call_dpmi({.eax = service, .ebx = selector, .ecx = high_word(value), .edx = low_word(value)}).has_value();
}

/// The host maps whole pages.
std::optional<Address> map_physical(Address physical, std::uint32_t length)
{
    // A limit of 0xFFF at the start of a page stays 0xFFF, and 0x1000 becomes 0x1FFF, so the byte
    // at offset `length` is covered too. The part of the address within its page is taken off here
    // and added to the result again.
    const std::uint32_t within_page = physical & PAGE_MASK, page = physical - within_page;
    const std::uint32_t limit = ((length + within_page + PAGE_MASK + 1) & ~PAGE_MASK) - 1;
    const auto mapped = call_dpmi({.eax = MAP_PHYSICAL_ADDRESS,
                                   .ebx = high_word(page),
                                   .ecx = low_word(page),
                                   .esi = high_word(limit),
                                   .edi = low_word(limit)});
    return mapped ? std::optional(long_of(mapped->ebx, mapped->ecx) + within_page) : std::nullopt;
}

// A failure leaves the optional empty, so the next call tries again; until then the caller gets 0,
// the null selector.
Selector kept_selector(std::optional<Selector>& selector, Address base, std::uint32_t limit)
{
    if (!selector)
        selector = pm_create_selector(base, limit);
    return selector.value_or(0);
}

// The size is passed along so that a range which starts within the limit but runs past it is
// refused before any byte is moved.
Address linear(Far_Address address, std::size_t size)
{
    if (const auto found = pc().dpmi.linear_address(address.selector, address.offset, size))
        return *found;
    pc().host.print("General protection fault.\n");
    end_process(1);
}

} // namespace

void pm_init()
{
    kept = {};
}

Registers pm_int386(Interrupt number, Registers registers)
{
    // Whatever the caller put in these two is overwritten. Carry is cleared because a service that
    // leaves the flag alone would otherwise seem to have failed.
    registers.es = registers.ds = PROGRAM_DATA;
    registers.carry = false;
    return pc().interrupt(number, registers);
}

Registers pm_real_int86(Interrupt number, const Registers& registers)
{
    // The host takes the registers from this structure at ES:EDI and writes back there what the
    // real-mode handler left, hence the load afterwards.
    pc().store(PROGRAM_STACK, Real_Mode_Call::of(registers));
    pm_int386(DPMI_HOST, {.eax = SIMULATE_REAL_INTERRUPT, .ebx = number, .edi = PROGRAM_STACK});
    return pc().load<Real_Mode_Call>(PROGRAM_STACK).registers();
}

std::optional<Real_Block> pm_alloc_real_block(std::uint32_t size)
{
    // DOS counts in paragraphs of 16 bytes, rounded up: 100 bytes take 7.
    const auto block = call_dpmi({.eax = ALLOCATE_DOS_BLOCK, .ebx = (size + 15) / 16});
    return block ? std::optional(Real_Block{low_word(block->edx), low_word(block->eax)}) : std::nullopt;
}

void pm_free_real_block(const Real_Block& block)
{
    call_dpmi({.eax = FREE_DOS_BLOCK, .edx = block.selector});
}

std::optional<Selector> pm_create_selector(Address base, std::uint32_t limit)
{
    const auto allocated = call_dpmi({.eax = ALLOCATE_DESCRIPTOR, .ecx = 1});
    if (!allocated)
        return std::nullopt;
    const Selector selector = low_word(allocated->eax);
    std::optional<Address> start = base;
    // Above the first megabyte the base is a physical address, which must be mapped before a
    // segment can start there. Below it the base is used as it stands.
    if (base > FIRST_MEGABYTE) {
        call_dpmi({.eax = SET_ACCESS_RIGHTS, .ebx = selector, .ecx = PAGE_GRANULAR_DATA});
        start = map_physical(base, limit);
    }
    if (start && set_descriptor(SET_SEGMENT_BASE, selector, *start)
        && set_descriptor(SET_SEGMENT_LIMIT, selector, limit))
        return selector;
    return std::nullopt;
}

Selector pm_get_bios_selector()
{
    return kept_selector(kept.bios_data, BIOS_DATA, 0xFFFF);
}

Far_Address pm_get_real_pointer(std::uint16_t segment, std::uint16_t offset)
{
    return {kept_selector(kept.first_megabyte, 0, FIRST_MEGABYTE - 1), real_address(segment, offset)};
}

std::optional<Address> pm_map_physical_near(Address physical, std::uint32_t length)
{
    const Registers segment = pm_int386(DPMI_HOST, {.eax = GET_SEGMENT_BASE, .ebx = PROGRAM_DATA});
    // Near pointers count from the base of the data segment, so the base is subtracted from the
    // result. A mapping that lies below it gives an offset that wraps round in 32 bits, which is
    // why the limit is raised to the maximum.
    const Address data_base = long_of(segment.ecx, segment.edx);
    const bool conventional = physical < FIRST_MEGABYTE;
    if (conventional && data_base == 0)
        return physical;
    const auto mapped = map_physical(physical, length);
    // A refused mapping is fatal only above the first megabyte; conventional memory is then
    // reached at its physical address.
    if ((!mapped && !conventional) || !set_descriptor(SET_SEGMENT_LIMIT, PROGRAM_DATA, UINT32_MAX))
        return std::nullopt;
    return mapped.value_or(physical) - data_base;
}

std::uint8_t pm_peek_byte(Far_Address address)
{
    return low_byte(pc().peek(linear(address, 1)));
}

std::uint16_t pm_peek_word(Far_Address address)
{
    return low_word(pc().peek(linear(address, 2), 2));
}

void pm_poke_word(Far_Address address, std::uint16_t value)
{
    pc().poke(linear(address, 2), value, 2);
}

void pm_copy_from_far(std::span<std::byte> destination, Far_Address source)
{
    pc().read(linear(source, destination.size()), destination);
}

void pm_copy_to_far(Far_Address destination, std::span<const std::byte> source)
{
    pc().write(linear(destination, source.size()), source);
}

} // namespace halcyra
