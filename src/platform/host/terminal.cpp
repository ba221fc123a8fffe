// A timer's signal does the painting, so the screen is up to date however long the program computes after a message.
// Whatever a handler reaches must therefore allocate nothing, and the rest must hold the signals back around it.
#include "platform/host/terminal.h"

#include "platform/host/pc_characters.h"
#include "platform/host/terminal_codes.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

namespace halcyra {
namespace {

constexpr suseconds_t PAINT_DELAY_MICROSECONDS = 40'000;
constexpr std::chrono::milliseconds ESCAPE_SEQUENCE_PATIENCE{50};
constexpr int LAST_COLUMN = Text_Screen::COLUMNS - 1, LAST_ROW = Text_Screen::ROWS - 1;
constexpr int NO_KEYBOARD = -1;
constexpr char END_OF_INPUT = '\x04'; ///< Ctrl-D
constexpr std::string_view SMALL_TERMINAL_NOTICE = "The text screen needs a terminal of 80 x 25; plain text follows.\n";

constexpr std::array DEADLY_SIGNALS{SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGABRT, SIGBUS,  SIGFPE,
                                    SIGSEGV, SIGPIPE, SIGTERM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

struct Terminal {
    std::optional<Terminal_Codes> codes; ///< none: plain text only
    int keyboard = NO_KEYBOARD;
    std::optional<termios> own_mode; ///< what to put back, while we have changed it

    Text_Screen wanted, painted;
    bool in_use = false;        ///< `wanted` is to be seen
    bool on_screen = false;     ///< the terminal's top rows are ours
    bool painted_holds = false; ///< and they still show `painted`
    std::atomic<bool> timer_running = false;
};

Terminal& terminal();

/// Gathers small pieces into few system calls.
class Output {
public:
    ~Output() { flush(); }

    Output& operator<<(std::string_view text)
    {
        for (const char c : text) {
            if (length == buffer.size())
                flush();
            buffer[length++] = c;
        }
        return *this;
    }

private:
    void flush() { write_standard_error({buffer.data(), std::exchange(length, 0)}); }

    std::array<char, 4096> buffer;
    std::size_t length = 0;
};

class Signals_Held {
public:
    Signals_Held()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &before);
    }
    ~Signals_Held() { sigprocmask(SIG_SETMASK, &before, nullptr); }

private:
    sigset_t before;
};

bool in_background()
{
    const pid_t foreground = tcgetpgrp(STDERR_FILENO);
    return foreground > 0 && foreground != getpgrp();
}

winsize terminal_size()
{
    winsize size{};
    ioctl(STDERR_FILENO, TIOCGWINSZ, &size);
    return size;
}

// The mode

/// Keys arrive singly and unechoed. A mode that is so already is another process's to restore, not ours.
void take_keyboard(Terminal& tty)
{
    termios mode;
    if (tty.keyboard == NO_KEYBOARD || tty.own_mode || tcgetattr(tty.keyboard, &mode) != 0
        || (mode.c_lflag & (ICANON | ECHO)) == 0)
        return;
    tty.own_mode = mode;
    mode.c_lflag &= ~(ICANON | ECHO);
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(tty.keyboard, TCSANOW, &mode);
}

void restore_mode(Terminal& tty)
{
    if (tty.own_mode)
        tcsetattr(STDERR_FILENO, TCSANOW, &*tty.own_mode);
    tty.own_mode.reset();
}

// Painting

void paint_changed_cells(Terminal& tty, Output& out, const winsize& size)
{
    const Terminal_Codes& codes = *tty.codes;
    std::optional<int> attribute;
    for (int row = 0; row < std::min<int>(size.ws_row, Text_Screen::ROWS); ++row) {
        const int width = size.ws_col - (codes.last_cell_scrolls && row == size.ws_row - 1);
        bool in_place = false;
        for (int column = 0; column < std::min(width, Text_Screen::COLUMNS); ++column) {
            const Cell cell = tty.wanted.rows[row][column];
            const bool changed = std::exchange(tty.painted.rows[row][column], cell) != cell || !tty.painted_holds;
            if (changed && !in_place)
                out << codes.move_to[row][column];
            if (changed && std::exchange(attribute, cell.attribute) != cell.attribute)
                out << codes.set_attribute[cell.attribute];
            if (changed)
                out << Screen_Glyph(cell.character).text();
            in_place = changed;
        }
    }
    out << codes.plain;
}

void paint(Terminal& tty)
{
    const Terminal_Codes& codes = *tty.codes;
    const winsize size = terminal_size();
    Output out;
    if (!tty.on_screen) {
        // What the terminal showed before is scrolled away rather than erased.
        for (int row = 0; row < size.ws_row; ++row)
            out << "\n";
        tty.painted_holds = false;
    }
    if (!tty.painted_holds)
        out << codes.move_to[0][0] << " " << codes.clear_below;
    paint_changed_cells(tty, out, size);
    const auto [column, row] = tty.wanted.cursor;
    out << codes.move_to[std::min(row, LAST_ROW)][std::min(column, LAST_COLUMN)];
    tty.on_screen = tty.painted_holds = true;
}

void give_back(Terminal& tty)
{
    if (tty.in_use) {
        paint(tty);
        if (tty.wanted.cursor != Cell_Position{0, LAST_ROW})
            Output() << tty.codes->move_to[LAST_ROW][0] << "\n";
    }
    tty.on_screen = false;
    restore_mode(tty);
}

// Signals

void handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART | SA_ONSTACK;
    sigfillset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

/// Lets a signal have its ordinary effect, from within its handler.
void suffer(int signal)
{
    handle(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    raise(signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

void on_paint_signal(int signal)
{
    const int interrupted_errno = errno;
    Terminal& tty = terminal();
    tty.timer_running = false;
    if (signal == SIGWINCH)
        tty.painted_holds = false;
    if (tty.in_use && !in_background()) {
        take_keyboard(tty);
        paint(tty);
    }
    errno = interrupted_errno;
}

void on_leaving_signal(int signal)
{
    const int interrupted_errno = errno;
    give_back(terminal());
    suffer(signal);
    handle(signal, on_leaving_signal); // only a stop gets here, when the process is continued
    on_paint_signal(signal);
    errno = interrupted_errno;
}

void handle_unless_taken(int signal, void (*handler)(int))
{
    struct sigaction present;
    if (sigaction(signal, nullptr, &present) == 0 && present.sa_handler == SIG_DFL)
        handle(signal, handler);
}

void watch_the_ways_out()
{
    // After a stack overflow the handler needs a stack of its own.
    static std::array<std::byte, 1 << 16> spare_stack;
    stack_t stack;
    if (sigaltstack(nullptr, &stack) == 0 && (stack.ss_flags & SS_DISABLE)) {
        stack = {.ss_sp = spare_stack.data(), .ss_flags = 0, .ss_size = spare_stack.size()};
        sigaltstack(&stack, nullptr);
    }
    for (const int signal : DEADLY_SIGNALS)
        handle_unless_taken(signal, on_leaving_signal);
    handle_unless_taken(SIGTSTP, on_leaving_signal);
    for (const int signal : {SIGALRM, SIGWINCH, SIGCONT})
        handle(signal, on_paint_signal);
    std::atexit(release_terminal); // a window system's library calls exit when it loses its server
}

// Setting up

/// Keys are read from the terminal itself, since standard input may carry a scene. To take standard input from the
/// null device is to ask for a run without a keyboard.
int open_keyboard()
{
    struct stat input;
    if (fstat(STDIN_FILENO, &input) != 0 || (S_ISCHR(input.st_mode) && !isatty(STDIN_FILENO)))
        return NO_KEYBOARD;
    return tcgetpgrp(STDERR_FILENO) > 0 ? open("/dev/tty", O_RDONLY | O_CLOEXEC) : NO_KEYBOARD;
}

Terminal& terminal()
{
    static Terminal tty;
    static bool examined = false;
    if (!std::exchange(examined, true) && isatty(STDERR_FILENO) && !in_background()) {
        const winsize size = terminal_size();
        if (size.ws_col >= Text_Screen::COLUMNS && size.ws_row >= Text_Screen::ROWS)
            tty.codes = look_up_terminal_codes(STDERR_FILENO);
        else
            write_standard_error(SMALL_TERMINAL_NOTICE);
        tty.keyboard = open_keyboard();
        watch_the_ways_out();
    }
    return tty;
}

std::optional<char> read_byte(Terminal& tty, std::chrono::milliseconds patience)
{
    pollfd request{.fd = tty.keyboard, .events = POLLIN, .revents = 0};
    int ready = 0;
    do
        ready = poll(&request, 1, static_cast<int>(patience.count()));
    while (ready < 0 && errno == EINTR);
    if (ready <= 0)
        return std::nullopt;
    // An end of input that was typed before the keyboard was taken has become a NUL.
    if (char byte; read(tty.keyboard, &byte, 1) == 1 && byte != END_OF_INPUT && byte != '\0')
        return byte;
    close(std::exchange(tty.keyboard, NO_KEYBOARD));
    return std::nullopt;
}

} // namespace

bool terminal_has_screen()
{
    return terminal().codes.has_value();
}

void show_on_terminal(const Text_Screen& screen)
{
    // A paint that interrupts the copy is put right by the next, for which the timer is set afterwards.
    Terminal& tty = terminal();
    tty.wanted = screen;
    tty.in_use = true;
    if (!tty.timer_running.exchange(true)) {
        const itimerval once{.it_interval = {}, .it_value = {.tv_sec = 0, .tv_usec = PAINT_DELAY_MICROSECONDS}};
        setitimer(ITIMER_REAL, &once, nullptr);
    }
}

bool terminal_has_keyboard()
{
    return terminal().keyboard != NO_KEYBOARD;
}

std::optional<int> read_terminal_key(std::chrono::milliseconds patience)
{
    Terminal& tty = terminal();
    if (tty.keyboard == NO_KEYBOARD)
        return std::nullopt;
    if (in_background()) {
        poll(nullptr, 0, static_cast<int>(patience.count()));
        return std::nullopt;
    }
    if (!tty.own_mode) {
        const Signals_Held held;
        take_keyboard(tty);
    }

    std::string bytes;
    while (const auto byte = read_byte(tty, bytes.empty() ? patience : ESCAPE_SEQUENCE_PATIENCE)) {
        bytes += *byte;
        if (!is_partial_key(bytes))
            break;
    }
    return bytes.empty() ? std::nullopt : std::optional(decode_key(bytes));
}

void release_terminal()
{
    Terminal& tty = terminal();
    const Signals_Held held;
    give_back(tty);
    tty.in_use = false;
}

std::FILE& standard_input()
{
    if (isatty(STDIN_FILENO))
        release_terminal();
    return *stdin;
}

void write_standard_error(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno != EINTR)
            return;
        text.remove_prefix(std::max<ssize_t>(written, 0));
    }
}

} // namespace halcyra
