#include "platform/host/window.h"

#include "platform/host/keys.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <span>
#include <string>
#include <utility>

#include <SDL.h>
#include <dlfcn.h>

namespace halcyra {
namespace {

/// Screens up to this height are shown at twice their size.
constexpr int TALLEST_DOUBLED_SCREEN = 240;

constexpr std::pair<SDL_Keycode, Key> NAMED_KEYS[] = {
    {SDLK_UP, UP_KEY},     {SDLK_DOWN, DOWN_KEY}, {SDLK_LEFT, LEFT_KEY},      {SDLK_RIGHT, RIGHT_KEY},
    {SDLK_HOME, HOME_KEY}, {SDLK_END, END_KEY},   {SDLK_PAGEUP, PAGE_UP_KEY}, {SDLK_PAGEDOWN, PAGE_DOWN_KEY},
};

/// SDL is loaded by hand: linked in, it would bring some fifty libraries into every run, with a display or without. It
/// is bound at once: should one of its own libraries lack a function that it calls, it fails to load and leaves the
/// window unopened, instead of ending the program at that call.
class Sdl {
    decltype(dlopen("", 0)) library = dlopen("libSDL2-2.0.so.0", RTLD_NOW);

    template <class Function>
    Function* find(const char* name)
    {
        const auto function = library ? reinterpret_cast<Function*>(dlsym(library, name)) : nullptr;
        complete = complete && function;
        return function;
    }

public:
    bool complete = true;
    decltype(SDL_SetHint)* SetHint = find<decltype(SDL_SetHint)>("SDL_SetHint");
    decltype(SDL_Init)* Init = find<decltype(SDL_Init)>("SDL_Init");
    decltype(SDL_CreateWindow)* CreateWindow = find<decltype(SDL_CreateWindow)>("SDL_CreateWindow");
    decltype(SDL_DestroyWindow)* DestroyWindow = find<decltype(SDL_DestroyWindow)>("SDL_DestroyWindow");
    decltype(SDL_GetWindowSurface)* GetSurface = find<decltype(SDL_GetWindowSurface)>("SDL_GetWindowSurface");
    decltype(SDL_ConvertPixels)* ConvertPixels = find<decltype(SDL_ConvertPixels)>("SDL_ConvertPixels");
    decltype(SDL_UpdateWindowSurfaceRects)* UpdateRects =
        find<decltype(SDL_UpdateWindowSurfaceRects)>("SDL_UpdateWindowSurfaceRects");
    decltype(SDL_PollEvent)* PollEvent = find<decltype(SDL_PollEvent)>("SDL_PollEvent");
};

struct Window {
    std::optional<Sdl> sdl; ///< none until it has started
    SDL_Window* handle = nullptr;
    int width = 0, height = 0;
    std::vector<Screen_Pixel> pixels; ///< for when the window is uncovered
    std::deque<int> keys;
};

Window& the_window()
{
    static Window window;
    return window;
}

bool is_set(const char* variable)
{
    const char* const value = std::getenv(variable);
    return value && *value;
}

/// Gives a variable of the environment another value until the end of the scope, for a library that reads it.
class Environment_Setting {
public:
    Environment_Setting(const char* variable, const char* value) : name(variable)
    {
        if (const char* const old = std::getenv(name))
            previous = old;
        setenv(name, value, 1);
    }

    Environment_Setting(const Environment_Setting&) = delete;
    Environment_Setting& operator=(const Environment_Setting&) = delete;

    ~Environment_Setting()
    {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

std::optional<Sdl> started_sdl()
{
    // Left to choose, SDL would settle for a driver that shows nothing.
    const char* const drivers = is_set("DISPLAY") ? "x11" : is_set("WAYLAND_DISPLAY") ? "wayland" : nullptr;
    if (!drivers)
        return std::nullopt;
    Sdl sdl;
    if (!sdl.complete)
        return std::nullopt;
    sdl.SetHint("SDL_VIDEODRIVER", drivers);
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    sdl.SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    sdl.SetHint(SDL_HINT_VIDEO_X11_NET_WM_PING, "0"); // a long parse is no reason to be reported as hung
    if (is_set("DISPLAY"))
        sdl.SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); // starting OpenGL takes longer than many a render
    // The window takes keys and not text, so the input method that SDL opens can do without the table of compose
    // sequences. For a UTF-8 locale, X would read thousands of lines of it, which takes longer than many a render. In
    // the C locale the input method opens sooner, and serves keys as well.
    const Environment_Setting no_compose_table("XCOMPOSEFILE", "/dev/null"), plain_locale("LC_ALL", "C");
    // Nor is there use for the session's message bus, which SDL would look for an input method on, and where none is
    // named would start one by running a program.
    const Environment_Setting no_message_bus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    return sdl.Init(SDL_INIT_VIDEO) == 0 ? std::optional(sdl) : std::nullopt;
}

void open_window(Window& window, int width, int height)
{
    close_window();
    window.width = width;
    window.height = height;
    window.pixels.assign(static_cast<std::size_t>(width) * height, {});
    window.handle =
        window.sdl->CreateWindow("Halcyra", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, 0);
}

/// A window manager may have imposed a size of its own, so the rows are cut to the surface.
void present_rows(Window& window, int first_row, int row_count)
{
    const SDL_Surface* const surface = window.sdl->GetSurface(window.handle);
    if (!surface)
        return;
    const SDL_Rect area{0, first_row, std::min(window.width, surface->w), std::min(row_count, surface->h - first_row)};
    if (area.h <= 0)
        return;
    window.sdl->ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, &window.pixels[first_row * window.width],
                              window.width * static_cast<int>(sizeof(Screen_Pixel)), surface->format->format,
                              static_cast<std::byte*>(surface->pixels) + first_row * surface->pitch, surface->pitch);
    window.sdl->UpdateRects(window.handle, &area, 1);
}

/// None for a shift key, and for a chord that is meant for the window manager.
std::optional<int> pc_key(const SDL_Keysym& key)
{
    if ((key.scancode >= SDL_SCANCODE_LCTRL && key.scancode <= SDL_SCANCODE_RGUI) || (key.mod & (KMOD_ALT | KMOD_GUI)))
        return std::nullopt;
    for (const auto& [code, named] : NAMED_KEYS)
        if (key.sym == code)
            return named;
    if (key.sym >= 'a' && key.sym <= 'z' && (key.mod & KMOD_CTRL))
        return key.sym - 'a' + 1;
    return key.sym > 0 && key.sym <= SDLK_DELETE ? key.sym : UNNAMED_KEY;
}

void handle_events(Window& window)
{
    for (SDL_Event event; window.handle && window.sdl->PollEvent(&event);) {
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            if (const auto key = pc_key(event.key.keysym))
                window.keys.push_back(*key);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
            window.keys.push_back(ESCAPE_KEY);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
            present_rows(window, 0, window.height);
        }
    }
}

} // namespace

bool start_window_system()
{
    static const bool started = (the_window().sdl = started_sdl()).has_value();
    return started;
}

void show_in_window(const Screen_Picture& band)
{
    Window& window = the_window();
    const int zoom = band.height <= TALLEST_DOUBLED_SCREEN ? 2 : 1;
    if (!window.handle || window.width != band.width * zoom || window.height != band.height * zoom)
        open_window(window, band.width * zoom, band.height * zoom);
    if (!window.handle)
        return;

    const int first_row = band.first_row * zoom, row_count = band.row_count() * zoom;
    auto target = window.pixels.begin() + first_row * window.width;
    if (zoom == 1)
        std::ranges::copy(band.pixels, target);
    else
        for (int row = 0; row < row_count; ++row)
            for (const Screen_Pixel pixel : std::span(band.pixels).subspan(row / zoom * band.width, band.width))
                target = std::fill_n(target, zoom, pixel);
    present_rows(window, first_row, row_count);
    handle_events(window);
}

void close_window()
{
    Window& window = the_window();
    if (window.handle)
        window.sdl->DestroyWindow(std::exchange(window.handle, nullptr));
}

bool window_is_open()
{
    return the_window().handle;
}

std::optional<int> read_window_key()
{
    Window& window = the_window();
    handle_events(window);
    if (window.keys.empty())
        return std::nullopt;
    const int key = window.keys.front();
    window.keys.pop_front();
    return key;
}

} // namespace halcyra
