/*
 * Connects the program with the emulated hardware and the host. Interrupts go to the DPMI host or
 * the video BIOS, and memory accesses are split between the card and a plain array of one
 * megabyte. Writes to the graphics window also ask whether a new picture is due, so the host's
 * screen follows a program that does nothing but draw. picture_is_seen governs this: interrupt
 * sets it when the card changes between text and graphics, and while it is false no picture is
 * sent.
 */
#include "platform/pc/machine.h"

#include <limits>
#include <utility>

namespace halcyra {
namespace {

constexpr double KEY_POLL_INTERVAL = 0.02;
constexpr double PICTURE_INTERVAL = 0.05;
constexpr int QUICK_QUESTIONS_PER_LOOK = 16;

/// However slow the host is at showing a picture, the program runs this many times as long before the next.
constexpr double WORK_PER_PICTURE = 30;

constexpr std::uint8_t NO_MEMORY = 0xFF;

} // namespace

std::optional<Machine> installed_machine;

bool Deadline::look_at_clock(Host& host)
{
    const double now = host.now();
    // Two equal readings mean that the clock has not ticked between them, so the next 15 questions
    // are answered with no and the 16th reads it again. After a tick the very next question reads
    // it.
    questions_to_next_look = std::exchange(last_look, now) == now ? QUICK_QUESTIONS_PER_LOOK : 1;
    return now >= time;
}

// The card is built from configuration, because chosen has been moved from by then. This needs
// configuration to be declared before card in the class.
Machine::Machine(Host& surroundings, Machine_Configuration chosen)
    : host(surroundings), configuration(std::move(chosen)),
      card(configuration.chipset ? *configuration.chipset : chipset_of(Adapter::Standard_VGA),
           configuration.video_memory)
{
    load_video_rom(*this);
    call_video_bios(*this, {.eax = COLOUR_TEXT_MODE});
}

Registers Machine::interrupt(std::uint8_t number, const Registers& registers)
{
    if (number == DPMI_HOST)
        return dpmi.call(*this, registers);
    if (number != VIDEO_BIOS)
        return registers;
    const bool showed_graphics = card.shows_graphics();
    const Registers result = call_video_bios(*this, registers);
    // Only a change between text and graphics counts; going from one graphics mode to another
    // leaves the deadline as it was.
    if (card.shows_graphics() != showed_graphics) {
        picture_is_seen = card.shows_graphics() && host.has_graphics_screen();
        next_picture.set(host.now() + PICTURE_INTERVAL);
    }
    return result;
}

void Machine::out16(Port port, std::uint16_t value)
{
    // The low byte must go first: on an indexed pair of VGA ports it selects the register that the
    // high byte then fills. 0F02h sent to 3C4h writes 0Fh into register 2.
    out8(port, low_byte(value));
    out8(port + 1, high_byte(value));
}

// Memory

/// The place in the card's window that answers to an address, if the card does.
std::optional<std::uint32_t> Machine::video_offset(Address address) const
{
    if (in_graphics_window(address, 1))
        return address - GRAPHICS_WINDOW;
    if (address >= COLOUR_TEXT && address < VIDEO_ROM && card.text_is_shifted())
        return address - COLOUR_TEXT;
    return std::nullopt;
}

bool Machine::is_plain_memory(Address address, std::size_t size) const
{
    // The graphics window ends where MONOCHROME_TEXT begins, so these two ranges leave out just
    // the window. While the text is shifted, everything above it is taken byte by byte as well.
    return address + size <= GRAPHICS_WINDOW
        || (address >= MONOCHROME_TEXT && address + size <= FIRST_MEGABYTE && !card.text_is_shifted());
}

std::uint32_t Machine::peek(Address address, int size) const
{
    std::uint32_t value = 0;
    // Runs from the highest byte down, so that the lowest address ends up in the lowest bits: 34h
    // followed by 12h gives 1234h. The comparison comes before the decrement, so a size of 0 reads
    // nothing and returns 0.
    for (Address byte = address + size; byte-- != address;) {
        const auto offset = video_offset(byte);
        value = value << 8 | (offset ? card.read(*offset) : byte < FIRST_MEGABYTE ? memory[byte] : NO_MEMORY);
    }
    return value;
}

void Machine::poke_elsewhere(Address address, std::uint32_t value, int size)
{
    // Each byte finds its own destination, so a value that straddles the edge of the window is
    // divided between card and memory.
    for (Address byte = address; byte != address + size; ++byte, value >>= 8) {
        if (const auto offset = video_offset(byte))
            card.write(*offset, value, 1);
        else if (byte < FIRST_MEGABYTE)
            memory[byte] = low_byte(value);
    }
}

void Machine::read(Address address, std::span<std::byte> bytes) const
{
    if (is_plain_memory(address, bytes.size()))
        std::ranges::copy(std::as_bytes(memory.bytes().subspan(address, bytes.size())), bytes.begin());
    else
        for (std::byte& byte : bytes)
            byte = std::byte{low_byte(peek(address++))};
}

void Machine::write(Address address, std::span<const std::byte> bytes)
{
    if (is_plain_memory(address, bytes.size())) {
        std::ranges::copy(bytes, std::as_writable_bytes(memory.bytes().subspan(address)).begin());
    } else if (bytes.size() <= BANK_SIZE && in_graphics_window(address, static_cast<int>(bytes.size()))) {
        // The size was compared with BANK_SIZE before its cast to int, so a huge span cannot turn
        // negative and pass as one inside the window.
        card.write(address - GRAPHICS_WINDOW, bytes);
        show_picture_if_due();
    } else {
        for (const std::byte byte : bytes)
            poke(address++, std::to_integer<std::uint8_t>(byte));
    }
}

// The keyboard

bool Machine::key_waiting()
{
    // A key that is already held stops further polling, which would otherwise overwrite it before
    // read_key has taken it.
    if (!waiting_key && next_key_poll.has_come(host))
        poll_keyboard();
    return waiting_key.has_value();
}

void Machine::poll_keyboard()
{
    waiting_key = host.poll_key();
    next_key_poll.set(host.now() + KEY_POLL_INTERVAL);
}

int Machine::read_key()
{
    if (waiting_key)
        return *std::exchange(waiting_key, std::nullopt);
    // The picture is left up between the frames of an animation, and gives way only when the text is to be read.
    if (!picture_is_seen)
        host.hide_picture();
    // Brings a visible picture up to date without regard to its deadline, as nothing more is drawn
    // while the program waits.
    show_picture();
    return host.wait_for_key().value_or('q');
}

// The screens

void Machine::expect_adapter(Adapter type)
{
    // Compares table entries by address, so two types that both fall back on the plain VGA count
    // as the same card, and its contents are kept.
    if (configuration.chipset || &card.chipset() == &chipset_of(type))
        return;
    card = Video_Card(chipset_of(type), configuration.video_memory);
    load_video_rom(*this);
}

Text_Screen Machine::cells() const
{
    const Address page =
        (configuration.monochrome ? MONOCHROME_TEXT : COLOUR_TEXT) + peek(BIOS_DATA + BIOS_PAGE_OFFSET, 2);
    // Each page has a word with the column in its low byte and the row in its high byte; that of
    // page 1 is at 452h.
    const std::uint32_t cursor = peek(BIOS_DATA + BIOS_CURSORS + 2 * peek(BIOS_DATA + BIOS_VISUAL_PAGE), 2);
    return {load<decltype(Text_Screen::rows)>(page), {low_byte(cursor), high_byte(cursor)}};
}

void Machine::show_cells()
{
    if (host.has_text_screen())
        host.show_text(cells());
}

void Machine::show_picture(void (*finish_drawing)())
{
    if (!picture_is_seen)
        return;
    if (finish_drawing) {
        // With no deadline to reach, the pixels written by finish_drawing cannot start another
        // show_picture inside this one.
        next_picture.set(std::numeric_limits<double>::infinity());
        finish_drawing();
    }
    const double start = host.now();
    const Screen_Picture& band = card.take_changed_rows();
    host.show_picture(band);
    const double end = host.now();
    // A whole screen follows a mode set, and may have included the opening of a window: it says little of the next.
    const double cost = band.row_count() == band.height ? std::min(end - start, PICTURE_INTERVAL / 4) : end - start;
    // A cost of 0.01 puts the next picture off by 0.3, while one of 0.001 gives 0.03 and is raised
    // to the interval of 0.05. For a whole screen the cost is capped at 0.0125, so the wait is at
    // most 0.375.
    next_picture.set(end + std::max(PICTURE_INTERVAL, WORK_PER_PICTURE * cost));
}

void install_machine(Host& host, Machine_Configuration configuration)
{
    // Destroys the previous PC with its memory and card before building the new one. The machine
    // keeps only a reference to the host, which must outlive it.
    installed_machine.emplace(host, std::move(configuration));
}

Machine& install_system_machine()
{
    install_machine(system_host());
    return *installed_machine;
}

} // namespace halcyra
