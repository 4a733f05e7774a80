#include "output/coords.h"

#include <cmath>
#include <cstdio>

#include "platform/errors.h"
#include "state/menu_tree.h"

namespace output {

namespace {

constexpr double k_window_height_units = 20000;  // at zoom factor 1

struct Viewport {
    int top, bottom;
};

// Map viewport rows for the video mode; the header bar covers the rows above `top`.
Viewport map_viewport(const state::Program& p, bool with_header) {
    int top = 41, bottom = 479;
    if (p.screen.mode == state::VideoMode::lines_400) {
        top = 34;
        bottom = 399;
    } else if (p.screen.mode == state::VideoMode::lines_350) {
        top = 30;
        bottom = 349;
    }
    return {with_header ? top : 0, bottom};
}

bool header_on(const state::Program& p) {
    return p.switch_on(state::menu::display, state::display::header);
}

}  // namespace

void world_window(state::Program& p) {
    const double w = p.screen.logical_width, h = p.screen.logical_height;
    const double z = p.view.zoom;
    const double half_height = h / 2 / h * k_window_height_units * z;
    const double half_width = w / 2 / h * k_window_height_units * z;
    p.view.east_min = p.view.centre_east - half_width;
    p.view.east_max = p.view.centre_east + half_width;
    p.view.north_min = p.view.centre_north - half_height;
    p.view.north_max = p.view.centre_north + half_height;
}

void set_map_view(state::Program& p) {
    const Viewport v = map_viewport(p, header_on(p));
    platform::Surface& s = p.host.surface;
    s.set_viewport(0, v.top, platform::Surface::k_width - 1, v.bottom);
    s.set_window(p.view.east_min, p.view.north_min, p.view.east_max, p.view.north_max, true);
}

void set_map_viewport_with_header(state::Program& p) {
    const Viewport v = map_viewport(p, true);
    p.host.surface.set_viewport(0, v.top, platform::Surface::k_width - 1, v.bottom);
}

void set_text_frame(state::Program& p) {
    p.host.surface.set_window(0, 0, p.screen.logical_width - 1, p.screen.logical_height - 1, false);
}

void set_screen_frame(state::Program& p) {
    p.host.surface.set_viewport_full();
    set_text_frame(p);
}

bool strictly_inside(const state::Program& p, double east, double north) {
    return p.view.east_min < east && east < p.view.east_max && p.view.north_min < north &&
           north < p.view.north_max;
}

std::string fixed(double v, int w, int d, bool zero_fill) {
    if (v < 0) return "-" + fixed(-v, w, d, zero_fill);
    if (!std::isfinite(v)) return "";  // nothing sensible to show; callers never pass it
    const double whole = std::floor(v);
    // The fraction in whole ten-thousandths, 0.0001 added: rounding once here and cutting with
    // integers below keeps 3050.6667 from turning into 3050.6667999... and losing a digit.
    long long tenths4 = std::llround((v - whole) * 10000.0) + 1;
    double n = whole;
    if (tenths4 >= 10000) {  // .99995 and up: the added digit carries into the whole part
        tenths4 -= 10000;
        n += 1;
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", n);
    std::string s = buf;
    if (w < 0) w = 0;
    if (static_cast<int>(s.size()) > w) s.resize(static_cast<std::size_t>(w));
    if (zero_fill) {
        s = "00000" + s;
        if (static_cast<int>(s.size()) > w) s = s.substr(s.size() - static_cast<std::size_t>(w));
    }
    if (d > 0) {
        if (d > 4) d = 4;
        long long cut = tenths4;
        for (int k = d; k < 4; ++k) cut /= 10;
        std::string digits = "00000" + std::to_string(cut);
        s += "." + digits.substr(digits.size() - static_cast<std::size_t>(d));
    }
    return s;
}

int variation_lookup(state::Program& p, double east) {
    int v = 0;
    if (p.switch_on(state::menu::scenery, state::scenery::use_cant)) {
        const double e = std::floor(east);
        for (const state::VariationZone& z : p.map.variations) {
            if (z.east_low <= e && e <= z.east_high) {
                // A whole number of degrees in 16 bits: a zone holding more, or no number at
                // all, is an overflow like any such conversion.
                const double d = std::nearbyint(z.variation);
                if (!(d >= -32768 && d <= 32767))
                    throw platform::RuntimeError(platform::err::overflow, "variation out of range");
                v = static_cast<int>(d);
                break;
            }
        }
    }
    p.map.current_variation = static_cast<float>(v);
    return v;
}

}  // namespace output
