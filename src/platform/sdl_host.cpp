// The SDL2 window: the framebuffer through the 16-colour palette, scaled without smoothing
// into a 4:3 picture (the 400- and 350-line modes are stretched, as on the monitor), and the
// keyboard, mouse and close button translated into the driver's terms in this one place.
#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/host_parts.h"
#include "platform/keys.h"

namespace platform::detail {

PictureRect fit_picture(int w, int h) {
    PictureRect r;
    if (w <= 0 || h <= 0) return r;
    if (static_cast<long>(w) * 3 >= static_cast<long>(h) * 4) {
        r.h = h;
        r.w = static_cast<int>(static_cast<long>(h) * 4 / 3);
    } else {
        r.w = w;
        r.h = static_cast<int>(static_cast<long>(w) * 3 / 4);
    }
    r.x = (w - r.w) / 2;
    r.y = (h - r.h) / 2;
    return r;
}

namespace {

// A poll between drawn elements looks at the window's events at most this often: often enough
// that a key breaks off a drawing at once, rarely enough that the socket reads behind an event
// pump cost the drawing nothing.
constexpr std::chrono::microseconds k_pump_interval{1000};
// Polls between two looks at the clock: a few microseconds of drawing at most.
constexpr int k_polls_per_clock = 16;

// The key text of a key that does not type a character; empty for the others.
std::string key_text(const SDL_Keysym& k) {
    switch (k.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "\r";
        case SDLK_ESCAPE: return "\x1b";
        case SDLK_TAB: return "\t";
        case SDLK_BACKSPACE: return "\b";
        case SDLK_UP: return keys::extended_text(keys::up);
        case SDLK_DOWN: return keys::extended_text(keys::down);
        case SDLK_LEFT: return keys::extended_text(keys::left);
        case SDLK_RIGHT: return keys::extended_text(keys::right);
        case SDLK_HOME: return keys::extended_text(keys::home);
        case SDLK_END: return keys::extended_text(keys::end);
        case SDLK_PAGEUP: return keys::extended_text(keys::page_up);
        case SDLK_PAGEDOWN: return keys::extended_text(keys::page_down);
        case SDLK_INSERT: return keys::extended_text(keys::insert);
        case SDLK_DELETE: return keys::extended_text(keys::del);
        default: break;
    }
    // Left Alt only: the right one is AltGr on many keyboards and types characters.
    if ((k.mod & KMOD_LALT) && !(k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
        return keys::extended_text(keys::alt(static_cast<char>('A' + (k.sym - SDLK_a))));
    }
    return "";
}

int button_bit(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

class WindowHost : public HostBase {
public:
    WindowHost(const HostSettings& settings, std::ostream& terminal, bool tty)
        : HostBase(settings, terminal, tty), clock_(settings.fixed_date) {
        open();
    }
    ~WindowHost() override { release_host(); }
    Clock& clock() override { return clock_; }

    void pointer_shown(bool shown) override {
        if (window_) SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }

    // A centring sets the x range and then the y range: the real pointer follows once, at the
    // next poll, to where both put the driver.
    void pointer_placed() override { warp_pending_ = window_ != nullptr; }

protected:
    void pump_events() override {
        if (!window_) return;
        warp_if_placed();
        SDL_Event e;
        while (SDL_PollEvent(&e)) handle(e);
    }

    void poll_host() override {
        // Even the clock costs a drawing loop more than most of its elements: it is read
        // only every few polls.
        if (--polls_to_clock_ > 0) return;
        polls_to_clock_ = k_polls_per_clock;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_pump_ < k_pump_interval) return;
        last_pump_ = now;
        pump_events();
        present(false);
    }

    void present(bool waiting) override {
        if (!window_ || !shown_) return;
        bool changed = surface.generation() != shown_generation_ || surface.height() != shown_h_;
        if (!changed && !exposed_) return;
        // A long drawing shows its progress once per refresh of the display; a wait shows
        // the finished screen at once.
        const Uint32 start = SDL_GetTicks();
        if (!waiting && presented_once_ && start - last_present_ms_ < present_interval_ms_) return;
        draw_picture();
        shown_generation_ = surface.generation();
        shown_h_ = surface.height();
        exposed_ = false;
        presented_once_ = true;
        // Counted from the end of the showing, and never less than three times what showing
        // took: a slow display (a virtual X server on a busy machine) takes at most a quarter
        // of a long drawing's time.
        last_present_ms_ = SDL_GetTicks();
        present_interval_ms_ = std::max(frame_ms_, 3 * (last_present_ms_ - start));
    }

    void show_display(bool shown) override {
        if (!window_ || shown == shown_) return;
        shown_ = shown;
        if (shown) {
            SDL_ShowWindow(window_);
            exposed_ = true;
            presented_once_ = false;
            present(true);
        } else {
            SDL_HideWindow(window_);
        }
    }

    bool real_time() const override { return true; }

    void rest(bool, double wake_in_s) override {
        // Asleep until the next event or the deadline, whichever comes first: an idle window
        // costs the machine nothing, and a key wakes it at once. Rounded up, so that the turn
        // after it finds the deadline passed.
        const double ms = std::ceil(wake_in_s * 1000.0);
        if (ms <= 0) return;
        const int timeout_ms = !(ms < 60000) ? (wake_in_s < k_no_deadline ? 60000 : -1)
                                              : static_cast<int>(ms);
        if (x_fd_ < 0) {
            SDL_WaitEventTimeout(nullptr, timeout_ms);
            return;
        }
        // On X the wait is on the display's connection itself. SDL's own wait would wake
        // itself with a message to the window, which the X server may take after the window
        // has gone at the end of the run: an error, and exit status 1.
        SDL_PumpEvents();
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        pollfd fd{x_fd_, POLLIN, 0};
        ::poll(&fd, 1, timeout_ms);
    }

    void close_display() override {
        if (window_) SDL_DestroyWindow(window_);
        if (window_) SDL_Quit();
        window_ = nullptr;
        shown_ = false;
    }

    bool terminal_keyboard() const override { return stdin_is_terminal(); }

private:
    void open() {
        // The window's own pixels, handed to the X server as they are: a framebuffer behind a
        // renderer would start an OpenGL stack (under a virtual X server a software one with
        // a thread per core) for a 16-colour picture. SDL_FRAMEBUFFER_ACCELERATION=1 in the
        // environment still asks for it, where a real GPU may make it worth its start.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw HostSettingError(std::string("TOPOVU_DISPLAY=window: no window can be opened (") +
                                   SDL_GetError() + "); TOPOVU_DISPLAY=headless runs without one");
        // When X cannot be reached SDL still starts, on a driver that draws into memory: a
        // window there is one nobody sees and a run in it never ends.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy") {
            SDL_Quit();
            throw HostSettingError(
                "TOPOVU_DISPLAY=window: no display can be reached" +
                (name.empty() ? std::string() : " (SDL offers only " + name + ")") +
                "; TOPOVU_DISPLAY=headless runs without one");
        }
        int scale = 2;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < 1280 || desktop.h < 1040))
            scale = 1;
        window_ = SDL_CreateWindow(
            "TOPOVU", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Surface::k_width * scale,
            480 * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::string why = SDL_GetError();
            SDL_Quit();
            throw HostSettingError("TOPOVU_DISPLAY=window: no window can be opened (" + why + ")");
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        SDL_DisplayMode shown_mode;
        if (SDL_GetCurrentDisplayMode(0, &shown_mode) == 0 && shown_mode.refresh_rate > 0)
            frame_ms_ = static_cast<Uint32>(1000 / shown_mode.refresh_rate);
        // The driver starts with its pointer hidden; the first show is what brings it up.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11)
            x_fd_ = ConnectionNumber(info.info.x11.display);
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT: request_close(); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    request_close();
                else
                    exposed_ = true;
                break;
            case SDL_TEXTINPUT:
                // The key down of an Alt combination already gave its key text.
                if (drop_text_) {
                    drop_text_ = false;
                    break;
                }
                for (const char* c = e.text.text; *c; ++c) {
                    unsigned char u = static_cast<unsigned char>(*c);
                    if (u >= 32 && u < 127) push_key(std::string(1, *c));
                }
                break;
            case SDL_KEYDOWN: {
                std::string k = key_text(e.key.keysym);
                drop_text_ = !k.empty() && k[0] == '\0' && (e.key.keysym.mod & KMOD_LALT);
                if (!k.empty()) push_key(k);
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.x == warp_x_ && e.motion.y == warp_y_) {
                    warp_x_ = warp_y_ = -1;  // our own warp: the driver is already there
                    break;
                }
                pointer_from_window(e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
                pointer_from_window(e.button.x, e.button.y);
                mouse_.press(button_bit(e.button.button));
                break;
            case SDL_MOUSEBUTTONUP: mouse_.release(button_bit(e.button.button)); break;
            default: break;
        }
    }

    void warp_if_placed() {
        if (!warp_pending_) return;
        warp_pending_ = false;
        if (!shown_) return;
        // Only a window the user is working in takes the real pointer along.
        if (SDL_GetMouseFocus() != window_ &&
            !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
            return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        PictureRect r = fit_picture(w, h);
        if (r.w == 0) return;
        warp_x_ = r.x + static_cast<int>((mouse_.x_px() + 0.5) * r.w / Surface::k_width);
        warp_y_ = r.y + static_cast<int>((mouse_.y_px() + 0.5) * r.h / surface.height());
        SDL_WarpMouseInWindow(window_, warp_x_, warp_y_);
        // The motion queued so far, ours or the user's from before, would only take the driver
        // off the point it was just put on.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_MOUSEMOTION);
    }

    void pointer_from_window(int wx, int wy) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        PictureRect r = fit_picture(w, h);
        if (r.w == 0 || r.h == 0) return;
        mouse_.move_logical((wx - r.x) * 640.0 / r.w, (wy - r.y) * 480.0 / r.h);
    }

    // The picture is scaled straight into the window's own pixels and handed to the display:
    // a 16-colour screen needs no renderer, and a software one behind a virtual X server
    // costs more than the whole drawing.
    void draw_picture() {
        SDL_Surface* win = SDL_GetWindowSurface(window_);
        if (!win) return;
        const int h = surface.height();
        const PictureRect r = fit_picture(win->w, win->h);
        if (r.w <= 0 || r.h <= 0) return;
        Uint32 colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = SDL_MapRGB(win->format, k_palette[i][0], k_palette[i][1], k_palette[i][2]);
        const Uint32 black = SDL_MapRGB(win->format, 0, 0, 0);
        if (win->format->BytesPerPixel != 4) {
            draw_picture_blit(win, r, black);
            return;
        }
        // Only the rows that changed since the picture shown last go to the display, unless
        // the window itself is new to it (shown again, uncovered, resized).
        const std::uint8_t* px = surface.pixels();
        const std::size_t bytes = static_cast<std::size_t>(Surface::k_width) * h;
        const bool whole = exposed_ || shown_pixels_.size() != bytes || win->w != shown_win_w_ ||
                           win->h != shown_win_h_;
        int first = 0, last = h - 1;  // the screen rows to show
        if (!whole) {
            auto row_changed = [&](int y) {
                const std::size_t at = static_cast<std::size_t>(y) * Surface::k_width;
                return std::memcmp(px + at, shown_pixels_.data() + at, Surface::k_width) != 0;
            };
            while (first < h && !row_changed(first)) ++first;
            if (first == h) return;
            while (!row_changed(last)) --last;
        }
        shown_pixels_.assign(px, px + bytes);
        shown_win_w_ = win->w;
        shown_win_h_ = win->h;
        // Nearest neighbour, each window pixel from the screen pixel under its centre.
        columns_.resize(static_cast<std::size_t>(r.w));
        for (int x = 0; x < r.w; ++x)
            columns_[static_cast<std::size_t>(x)] =
                static_cast<int>((2L * x + 1) * Surface::k_width / (2L * r.w));
        if (SDL_MUSTLOCK(win) && SDL_LockSurface(win) != 0) return;
        auto* base = static_cast<std::uint8_t*>(win->pixels);
        auto row_at = [&](int y) {
            return reinterpret_cast<Uint32*>(base + static_cast<std::ptrdiff_t>(y) * win->pitch);
        };
        int top = -1, bottom = -1, last_sy = -1;  // window rows written; the screen row last
        for (int y = 0; y < win->h; ++y) {
            Uint32* row = row_at(y);
            if (y < r.y || y >= r.y + r.h) {
                if (whole) std::fill(row, row + win->w, black);
                continue;
            }
            const int sy = static_cast<int>((2L * (y - r.y) + 1) * h / (2L * r.h));
            if (sy < first || sy > last) continue;
            if (top < 0) top = y;
            bottom = y;
            if (whole) {
                std::fill(row, row + r.x, black);
                std::fill(row + r.x + r.w, row + win->w, black);
            }
            Uint32* out = row + r.x;
            // A scaled picture shows each screen row on one or more window rows in a row.
            if (sy == last_sy) {
                std::memcpy(out, row_at(y - 1) + r.x, static_cast<std::size_t>(r.w) * 4);
                continue;
            }
            last_sy = sy;
            const std::uint8_t* src = px + static_cast<std::ptrdiff_t>(sy) * Surface::k_width;
            for (int x = 0; x < r.w; ++x)
                out[x] = colours[src[columns_[static_cast<std::size_t>(x)]] & 15];
        }
        if (SDL_MUSTLOCK(win)) SDL_UnlockSurface(win);
        if (whole || top < 0) {
            SDL_UpdateWindowSurface(window_);
        } else {
            const SDL_Rect band{0, top, win->w, bottom - top + 1};
            SDL_UpdateWindowSurfaceRects(window_, &band, 1);
        }
    }

    // A window whose pixels are not 32 bits wide: through SDL's own scaling.
    void draw_picture_blit(SDL_Surface* win, const PictureRect& r, Uint32 black) {
        const int h = surface.height();
        SDL_Surface* src =
            SDL_CreateRGBSurfaceWithFormat(0, Surface::k_width, h, 32, SDL_PIXELFORMAT_ARGB8888);
        if (!src) return;
        const std::uint8_t* px = surface.pixels();
        for (int y = 0; y < h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(src->pixels) + y * src->pitch);
            for (int x = 0; x < Surface::k_width; ++x) {
                const std::uint8_t* c = k_palette[px[y * Surface::k_width + x] & 15];
                row[x] = 0xFF000000u | (Uint32{c[0]} << 16) | (Uint32{c[1]} << 8) | c[2];
            }
        }
        SDL_FillRect(win, nullptr, black);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_BlitScaled(src, nullptr, win, &dst);
        SDL_FreeSurface(src);
        SDL_UpdateWindowSurface(window_);
    }

    RealClock clock_;
    SDL_Window* window_ = nullptr;
    int shown_h_ = 0;  // screen height of the picture shown last
    std::vector<int> columns_;
    // The screen as the window shows it now, and the size of the window's pixels then.
    std::vector<std::uint8_t> shown_pixels_;
    int shown_win_w_ = 0, shown_win_h_ = 0;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool shown_ = false;
    bool exposed_ = true;
    bool presented_once_ = false;
    Uint32 last_present_ms_ = 0;
    Uint32 frame_ms_ = 16;  // one refresh of the display; 60 a second unless it says otherwise
    Uint32 present_interval_ms_ = 16;
    std::chrono::steady_clock::time_point last_pump_{};
    int polls_to_clock_ = 0;
    int x_fd_ = -1;  // the X display's connection, when the window is on X
    int warp_x_ = -1, warp_y_ = -1;
    bool warp_pending_ = false;
    bool drop_text_ = false;
};

}  // namespace

std::unique_ptr<HostBase> make_window_host(const HostSettings& settings, std::ostream& terminal,
                                           bool terminal_is_tty) {
    return std::make_unique<WindowHost>(settings, terminal, terminal_is_tty);
}

}  // namespace platform::detail
