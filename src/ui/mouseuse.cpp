// Keyboard and mouse polling into the one input key, and the mouse requests behind the mouse
// switch and the presence decided at the first request of the run.
#include "ui/mouseuse.h"

#include <string>
#include <utility>

#include "state/menu_tree.h"

namespace ui {

namespace {

// Every request passes here first: skipped while the switch is off, and decided once for the
// run whether a mouse is there at all.
bool mouse_usable(state::Program& p) {
    state::Input& in = p.input;
    if (!in.mouse_switch) return false;
    if (!in.presence_decided) {
        in.mouse_present = p.host.mouse().installed();
        in.presence_decided = true;
    }
    return in.mouse_present;
}

int full_range_max_y(const state::Program& p) {
    if (p.screen.mode == state::VideoMode::lines_400) return 399;
    if (p.screen.mode == state::VideoMode::lines_350) return 334;
    return 463;
}

float logical_y(const state::Program& p, int driver_y) {
    if (p.screen.mode == state::VideoMode::lines_400) return static_cast<float>(driver_y) * 1.2f;
    if (p.screen.mode == state::VideoMode::lines_350) return static_cast<float>(driver_y) * 1.3714286f;
    return static_cast<float>(driver_y);
}

void clear_buttons(state::Input& in) { in.left = in.right = in.middle = 0; }

bool any_button(const state::Input& in) { return in.left != 0 || in.right != 0 || in.middle != 0; }

void upper_case(std::string& key) {
    // An extended key carries its scan code, which is not a letter to upper-case.
    if (key.empty() || key[0] == '\0') return;
    for (char& c : key)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

// The timed mouse read shared by both polls; false when it was too early for one (the button
// flags and the input key are cleared then). With the mouse switch off everything reads 0.
bool timed_read(state::Program& p, int& buttons, int& x, int& y) {
    state::Input& in = p.input;
    const auto now = static_cast<float>(p.host.clock().seconds_since_midnight());
    // Just after midnight the last read would lie in the future; the mouse rests for a moment.
    if (now < 1) in.last_poll = now + k_mouse_read_interval_s;
    buttons = x = y = 0;
    if (mouse_read_due(in, now)) {
        in.last_poll = now;
        if (in.mouse_switch && mouse_usable(p)) p.host.mouse().read(buttons, x, y);
        in.left = static_cast<std::int16_t>(buttons & 1);
        in.right = static_cast<std::int16_t>((buttons >> 1) & 1);
        in.middle = static_cast<std::int16_t>((buttons >> 2) & 1);
        return true;
    }
    clear_buttons(in);
    in.key.clear();
    return false;
}

}  // namespace

void close_if_requested(state::Program& p) {
    if (p.host.close_requested()) throw WindowClosed{};
}

void show_pointer(state::Program& p) {
    if (mouse_usable(p)) p.host.mouse().show();
}

void hide_pointer(state::Program& p) {
    if (mouse_usable(p)) p.host.mouse().hide();
}

void reset_mouse(state::Program& p) {
    if (mouse_usable(p)) p.host.mouse().reset();
}

void set_pointer_range(state::Program& p, int min_x, int min_y, int max_x, int max_y) {
    if (!mouse_usable(p)) return;
    p.host.mouse().set_range_x(min_x, max_x);
    p.host.mouse().set_range_y(min_y, max_y);
}

void set_full_pointer_range(state::Program& p) {
    set_pointer_range(p, 0, 0, 628, full_range_max_y(p));
}

bool full_poll_through_host(state::Program& p) {
    close_if_requested(p);
    state::Input& in = p.input;
    int buttons = 0, x = 0, y = 0;
    if (timed_read(p, buttons, x, y)) {
        in.x = static_cast<float>(x);
        in.y = logical_y(p, y);
    }
    if (in.key.empty()) {
        // Taken apart first: between drawn elements there is mostly nothing to take.
        std::string key = p.host.read_key();
        if (!key.empty()) {
            in.key = std::move(key);
            in.middle = in.key == "\t" ? 1 : 0;
        }
    }
    if (any_button(in)) {
        in.key = "$";
        if (in.middle != 0) {
            step_view_mode(p);
            in.middle = 0;
            in.key.clear();
            clear_buttons(in);
            return true;
        }
    } else if (!in.key.empty()) {
        upper_case(in.key);
    }
    if (in.key.empty()) clear_buttons(in);
    return false;
}

void button_poll(state::Program& p) {
    close_if_requested(p);
    state::Input& in = p.input;
    if (!in.key.empty()) {
        clear_buttons(in);
        return;
    }
    int buttons = 0, x = 0, y = 0;
    timed_read(p, buttons, x, y);
    in.x = 320;
    in.y = 240;
    if (any_button(in)) {
        in.key = "$";
    } else {
        in.key = p.host.read_key();
        upper_case(in.key);
    }
}

void step_view_mode(state::Program& p) {
    auto& st = p.menus.states[state::menu::view];
    using namespace state::view;
    auto step = [&](int from, int to) {
        st[from] = state::entry::off;
        st[to] = state::entry::on;
    };
    if (st[window] == state::entry::on) {
        step(window, distance);
    } else if (st[zoom] == state::entry::on) {
        // Without a mouse [W]INDOW is an information line and is stepped over.
        step(zoom, st[window] == state::entry::info ? distance : window);
    } else if (st[distance] == state::entry::on) {
        step(distance, position);
    } else {
        step(position, zoom);
    }
}

void wait_turn(state::Program& p, bool has_time_limit, double wake_in_s) {
    // The next timed read of the mouse, for a turn that would otherwise sleep past a change
    // of the pointer. Every wait loop polls just before its turn: a read that is due already
    // and was not made is one this loop does not make (it reads the keyboard alone), and is
    // no reason to wake. Nothing here decides whether there is a mouse: only a request does.
    double mouse_read_in_s = platform::Host::k_no_deadline;
    const state::Input& in = p.input;
    if (in.mouse_switch && in.presence_decided && in.mouse_present) {
        // In the same single-precision terms as the timed read itself.
        const auto now = static_cast<float>(p.host.clock().seconds_since_midnight());
        const float due = in.last_poll + k_mouse_read_interval_s;
        if (now < due) mouse_read_in_s = static_cast<double>(due - now);
    }
    p.host.idle(has_time_limit, wake_in_s, mouse_read_in_s);
}

}  // namespace ui
