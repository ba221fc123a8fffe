// A PC whose keyboard and clock follow a script, for running the platform within a test.
#pragma once

#include "core/options.h"
#include "core/run_state.h"
#include "core/settable_options.h"
#include "platform/dos/platform.h"
#include "platform/host/pc_characters.h"
#include "platform/pc/machine.h"

#include <gmock/gmock.h>

#include <deque>

namespace halcyra {

// Records what the platform shows and prints, and feeds it keys and time from plain fields that a
// test may set or read at any moment.
struct Scripted_Host : Host {
    bool text_screen = true;
    std::deque<int> keys;
    double clock = 0;

    Text_Screen shown;
    std::vector<Text_Screen> screens_at_waits; ///< what the user saw before each key that was waited for
    std::string printed;
    int key_polls = 0, pictures = 0;

    bool has_text_screen() override { return text_screen; }
    void show_text(const Text_Screen& screen) override { shown = screen; }
    void print(std::string_view text) override { printed += text; }
    void ring_bell() override { printed += '\a'; }
    bool has_graphics_screen() override { return true; }
    void show_picture(const Screen_Picture&) override { ++pictures; }
    void hide_picture() override {}
    // The result is the number of words, so a caller's return value shows that they arrived:
    // "tell", "all" gives 2.
    int spawn(std::span<const std::string> words, Child_Output) override { return static_cast<int>(words.size()); }
    double now() override { return clock; }
    // Moves the clock instead of waiting, so sleeping costs a test no real time.
    void sleep(double seconds) override { clock += seconds; }

    std::optional<int> poll_key() override
    {
        ++key_polls;
        if (keys.empty())
            return std::nullopt;
        const int key = keys.front();
        keys.pop_front();
        return key;
    }

    // Does not block: once the keys run out it returns nothing, which lets a loop that waits for
    // keys come to an end. Each wait also counts in key_polls.
    std::optional<int> wait_for_key() override
    {
        screens_at_waits.push_back(shown);
        return poll_key();
    }
};

class Scripted_PC : public testing::Test {
protected:
    Scripted_PC() { switch_on(); }

    // The system host must be installed before the member host is destroyed, since the machine
    // works on that very object.
    ~Scripted_PC() override
    {
        settable_options() = {};
        run_state = {};
        install_machine(system_host());
        Platform_Init();
    }

    // May be called again within a test for a fresh start. It empties host as well, so keys and
    // other settings have to be made after it.
    void switch_on(Machine_Configuration configuration = {})
    {
        settable_options() = {};
        run_state = {};
        host = {};
        install_machine(host, std::move(configuration));
        Platform_Init();
    }

    Scripted_Host host;
};

/// Some columns of a row, without the blanks at their end. By default, those within the frame.
inline std::string row_text(const Text_Screen& screen, int row, int first = 1, int last = 78)
{
    std::string text;
    for (int column = first; column <= last; ++column)
        text += Screen_Glyph(screen.rows[row][column].character).text();
    // For a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole text is
    // erased.
    return text.erase(text.find_last_not_of(' ') + 1);
}

inline std::string screen_text(const Text_Screen& screen)
{
    std::string text;
    for (int row = 0; row < Text_Screen::ROWS; ++row)
        text += row_text(screen, row, 0, Text_Screen::COLUMNS - 1) + '\n';
    return text;
}

} // namespace halcyra
