// The SDL2 window: the framebuffer through the 16-colour palette, scaled without smoothing
// into a 4:3 picture (the 400- and 350-line modes are stretched, as on the monitor), and the
// keyboard, mouse and close button translated into the driver's terms in this one place.
#include <SDL.h>

#include <cctype>

#include "platform/host_parts.h"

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

constexpr Uint32 k_frame_ms = 16;  // at most 60 pictures a second

std::string extended(int scan_code) { return std::string(1, '\0') + static_cast<char>(scan_code); }

// The key text of a key that does not type a character; empty for the others.
std::string key_text(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_TAB: return "\t";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_UP: return extended(72);
    case SDLK_DOWN: return extended(80);
    case SDLK_LEFT: return extended(75);
    case SDLK_RIGHT: return extended(77);
    case SDLK_HOME: return extended(71);
    case SDLK_END: return extended(79);
    case SDLK_PAGEUP: return extended(73);
    case SDLK_PAGEDOWN: return extended(81);
    case SDLK_INSERT: return extended(82);
    case SDLK_DELETE: return extended(83);
    default: break;
    }
    // Left Alt only: the right one is AltGr on many keyboards and types characters.
    if ((k.mod & KMOD_LALT) && !(k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
        std::string name = "ALT+";
        name += static_cast<char>('A' + (k.sym - SDLK_a));
        return key_text_for_name(name);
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

    void present() override {
        if (!window_ || !shown_) return;
        bool changed = surface.generation() != shown_generation_ || surface.height() != texture_h_;
        if (!changed && !exposed_) return;
        Uint32 now = SDL_GetTicks();
        if (presented_once_ && now - last_present_ms_ < k_frame_ms) return;
        draw_picture();
        shown_generation_ = surface.generation();
        exposed_ = false;
        presented_once_ = true;
        last_present_ms_ = now;
    }

    void show_display(bool shown) override {
        if (!window_ || shown == shown_) return;
        shown_ = shown;
        if (shown) {
            SDL_ShowWindow(window_);
            exposed_ = true;
            presented_once_ = false;
            present();
        } else {
            SDL_HideWindow(window_);
        }
    }

    bool real_time() const override { return true; }

    void rest(bool has_time_limit) override {
        // Wake for the next event at once; otherwise give the machine a little time back.
        SDL_WaitEventTimeout(nullptr, has_time_limit ? 10 : 4);
    }

    void close_display() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        texture_ = nullptr;
        renderer_ = nullptr;
        if (window_) SDL_Quit();
        window_ = nullptr;
        shown_ = false;
    }

    bool terminal_keyboard() const override { return stdin_is_terminal(); }

private:
    void open() {
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw HostSettingError(std::string("TOPOVU_DISPLAY=window: no window can be opened (") +
                                   SDL_GetError() + "); TOPOVU_DISPLAY=headless runs without one");
        // When X cannot be reached SDL still starts, on a driver that draws into memory: a
        // window there is one nobody sees and a run in it never ends.
        const char* driver = SDL_GetCurrentVideoDriver();
        std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy") {
            SDL_Quit();
            throw HostSettingError("TOPOVU_DISPLAY=window: no display can be reached" +
                                   (name.empty() ? std::string() : " (SDL offers only " + name + ")") +
                                   "; TOPOVU_DISPLAY=headless runs without one");
        }
        int scale = 2;
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && (desktop.w < 1280 || desktop.h < 1040))
            scale = 1;
        window_ = SDL_CreateWindow("TOPOVU", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   Surface::k_width * scale, 480 * scale,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
            if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        }
        if (!window_ || !renderer_) {
            std::string why = SDL_GetError();
            if (renderer_) SDL_DestroyRenderer(renderer_);
            if (window_) SDL_DestroyWindow(window_);
            renderer_ = nullptr;
            window_ = nullptr;
            SDL_Quit();
            throw HostSettingError("TOPOVU_DISPLAY=window: no window can be opened (" + why + ")");
        }
        SDL_SetWindowMinimumSize(window_, 320, 240);
        // The driver starts with its pointer hidden; the first show is what brings it up.
        SDL_ShowCursor(SDL_DISABLE);
        SDL_StartTextInput();
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
        case SDL_QUIT: request_close(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) request_close();
            else exposed_ = true;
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
        if (SDL_GetMouseFocus() != window_ && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS))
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

    void draw_picture() {
        const int h = surface.height();
        if (!texture_ || texture_h_ != h) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, Surface::k_width, h);
            texture_h_ = h;
            if (!texture_) return;
        }
        rgb_.resize(static_cast<std::size_t>(Surface::k_width) * h);
        const std::uint8_t* px = surface.pixels();
        for (std::size_t i = 0; i < rgb_.size(); ++i) {
            const std::uint8_t* c = k_palette[px[i] & 15];
            rgb_[i] = 0xFF000000u | (Uint32{c[0]} << 16) | (Uint32{c[1]} << 8) | c[2];
        }
        SDL_UpdateTexture(texture_, nullptr, rgb_.data(), Surface::k_width * 4);
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        PictureRect r = fit_picture(ow, oh);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
        SDL_RenderPresent(renderer_);
    }

    RealClock clock_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_h_ = 0;
    std::vector<Uint32> rgb_;
    std::uint64_t shown_generation_ = ~std::uint64_t{0};
    bool shown_ = false;
    bool exposed_ = true;
    bool presented_once_ = false;
    Uint32 last_present_ms_ = 0;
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
