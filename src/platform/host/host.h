// What the emulated PC is plugged into: a screen for text, one for pixels, a keyboard, a clock and other programs.
#pragma once

#include "platform/host/programs.h"
#include "platform/host/screens.h"

#include <optional>
#include <string_view>

namespace halcyra {

class Host {
public:
    virtual ~Host() = default;

    virtual bool has_text_screen() = 0;
    virtual void show_text(const Text_Screen& screen) = 0;

    /// Writes to standard error. A text screen makes way until it is next shown.
    virtual void print(std::string_view text) = 0;
    virtual void ring_bell() = 0;

    virtual bool has_graphics_screen() = 0;
    virtual void show_picture(const Screen_Picture& band) = 0;
    virtual void hide_picture() = 0;

    /// The next key, if one has been pressed.
    virtual std::optional<int> poll_key() = 0;

    /// None where there is no keyboard.
    virtual std::optional<int> wait_for_key() = 0;

    virtual int spawn(std::span<const std::string> words, Child_Output output) = 0;

    /// Seconds, good to a few thousandths, and cheap enough to ask for at every pixel.
    virtual double now() = 0;
    virtual void sleep(double seconds) = 0;
};

/// The terminal and the window system of this process, as far as it has them.
Host& system_host();

} // namespace halcyra
