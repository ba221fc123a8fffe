// The emulated PC: memory, ports, interrupts and keyboard on one side, a host with its screens on the other.
#pragma once

#include "platform/host/host.h"
#include "platform/pc/dpmi.h"
#include "platform/pc/video_bios.h"
#include "platform/pc/video_card.h"

namespace halcyra {

struct Machine_Configuration {
    const Chipset* chipset = nullptr; ///< null: whichever the program expects
    std::optional<Vbe_Configuration> vbe = Vbe_Configuration();
    std::uint32_t video_memory = 4 << 20;
    bool monochrome = false;
    std::vector<Dpmi_Service> failing_dpmi_services = {};
};

/// A time that is asked after at every pixel. While the questions come faster than the host's clock ticks, only one in
/// several has it read.
class Deadline {
public:
    void set(double new_time) { time = new_time; }
    bool has_come(Host& host) { return --questions_to_next_look <= 0 && look_at_clock(host); }

private:
    [[gnu::noinline]] bool look_at_clock(Host& host); ///< reads the clock, and says when to read it again

    double time = 0, last_look = -1;
    int questions_to_next_look = 0;
};

class Machine {
public:
    explicit Machine(Host& surroundings, Machine_Configuration chosen = {});

    Registers interrupt(std::uint8_t number, const Registers& registers);

    std::uint8_t in8(Port port) const { return card.in8(port); }
    void out8(Port port, int value) { card.out8(port, low_byte(value)); }
    void out16(Port port, std::uint16_t value);

    // Up to four bytes, the lowest first. Where there is no memory, bytes read FFh and keep nothing.
    std::uint32_t peek(Address address, int size = 1) const;
    void poke(Address address, std::uint32_t value, int size = 1)
    {
        if (!in_graphics_window(address, size))
            return poke_elsewhere(address, value, size);
        card.write(address - GRAPHICS_WINDOW, value, size); // the way of every pixel
        show_picture_if_due();
    }

    void read(Address address, std::span<std::byte> bytes) const;
    void write(Address address, std::span<const std::byte> bytes);

    template <class Record>
    Record load(Address address) const
    {
        Record record;
        read(address, std::as_writable_bytes(std::span(&record, 1)));
        return record;
    }

    void store(Address address, const auto& record) { write(address, std::as_bytes(std::span(&record, 1))); }

    /// Cheap enough to ask at every pixel: the host is asked only now and then.
    bool key_waiting();

    /// Waits for a key; 'q' where there is no keyboard.
    int read_key();

    /// Swaps the video card for one with this chipset, unless the configuration has settled on one.
    void expect_adapter(Adapter type);

    // What the screens show
    Text_Screen cells() const;
    Screen_Picture picture() const { return card.picture(); }

    // These bring the host's screens up to date. The picture also follows video memory by itself, from time to time.
    void show_cells();
    /// The program may first finish drawing; meanwhile the picture is not shown.
    void show_picture(void (*finish_drawing)() = nullptr);
    bool picture_is_due() { return picture_is_seen && next_picture.has_come(host); }
    void show_picture_if_due()
    {
        if (picture_is_due())
            show_picture();
    }

    Host& host;
    const Machine_Configuration configuration;
    Video_Card card;
    Dpmi_Host dpmi;

private:
    static bool in_graphics_window(Address address, int size)
    {
        return address >= GRAPHICS_WINDOW && address <= GRAPHICS_WINDOW + BANK_SIZE - size;
    }

    void poke_elsewhere(Address address, std::uint32_t value, int size);
    [[gnu::noinline]] void poll_keyboard(); ///< takes the host's waiting key, if any, and sets the next poll
    bool is_plain_memory(Address address, std::size_t size) const;
    std::optional<std::uint32_t> video_offset(Address address) const;

    Zeroed_Memory memory{FIRST_MEGABYTE};
    std::optional<int> waiting_key;
    Deadline next_key_poll, next_picture;
    bool picture_is_seen = false;
};

/// Replaces the PC that the program runs on.
void install_machine(Host& host, Machine_Configuration configuration = {});

/// The PC that install_machine has put in place.
extern std::optional<Machine> installed_machine;

/// Installs the default PC, for when it is first asked for and none has been installed.
[[gnu::cold]] Machine& install_system_machine();

/// The PC that the program runs on: unless another was installed, the default one on the system's host.
inline Machine& pc()
{
    return installed_machine ? *installed_machine : install_system_machine();
}

} // namespace halcyra
