/*
 * Joins the terminal and the window into the one Host that the emulated PC sees. Text goes to the
 * terminal and pictures to the window, while keys may come from either, so waiting for one means
 * looking at both in turn.
 */
#include "platform/host/host.h"

#include "platform/host/terminal.h"
#include "platform/host/window.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace halcyra {
namespace {

/// How long a wait on one source of keys may neglect the other.
constexpr std::chrono::milliseconds KEY_WAIT_SLICE{20};

class System_Host final : public Host {
public:
    bool has_text_screen() override { return terminal_has_screen(); }
    void show_text(const Text_Screen& screen) override { show_on_terminal(screen); }

    void print(std::string_view text) override
    {
        // The terminal is released first, so that the text does not land in the middle of the
        // drawn screen.
        if (terminal_has_screen())
            release_terminal();
        write_standard_error(text);
    }

    void ring_bell() override { write_standard_error("\a"); }

    bool has_graphics_screen() override { return start_window_system(); }
    void show_picture(const Screen_Picture& band) override { show_in_window(band); }
    void hide_picture() override { close_window(); }

    std::optional<int> poll_key() override { return next_key({}); }

    std::optional<int> wait_for_key() override
    {
        // Both sources are checked again each time round, so the wait also ends, without a key,
        // once the terminal has no keyboard and the window is closed.
        while (terminal_has_keyboard() || window_is_open()) {
            if (const auto key = next_key(KEY_WAIT_SLICE))
                return key;
            // The patience above is spent on the terminal; without its keyboard, this sleep paces
            // the loop.
            if (!terminal_has_keyboard())
                std::this_thread::sleep_for(KEY_WAIT_SLICE);
        }
        return std::nullopt;
    }

    int spawn(std::span<const std::string> words, Child_Output output) override { return run_program(words, output); }

    double now() override
    {
        timespec time;
        // The coarse clock returns the time of the last tick, which makes it cheap, and setting
        // the system's date does not move it.
        clock_gettime(CLOCK_MONOTONIC_COARSE, &time);
        return static_cast<double>(time.tv_sec) + 1e-9 * static_cast<double>(time.tv_nsec);
    }

    void sleep(double seconds) override { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

private:
    static std::optional<int> next_key(std::chrono::milliseconds patience)
    {
        // The window is asked first and without patience, so a key waiting there is not held up by
        // the terminal.
        const auto key = read_window_key();
        return key ? key : read_terminal_key(patience);
    }
};

} // namespace

Host& system_host()
{
    // Made at the first call and kept until the program ends; callers do not own it.
    static System_Host host;
    return host;
}

} // namespace halcyra
