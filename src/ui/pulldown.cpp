/*
 * Runs one pull-down menu from opening to closing. pull_down_menu draws the box over a saved block
 * and polls; a click on an entry is turned into that entry's hot key, so mouse and keyboard share
 * one matching loop. A matched switch is flipped, apply_switch_rules brings related entries into
 * line, and the entries are drawn again while the menu stays open. Other input, and the window
 * switch, closes it and puts the saved block back. The outcome is left in p.menus, p.input and
 * p.view; a bar click or an Alt key also queues a key.
 */
#include "ui/pulldown.h"

#include <cmath>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace ui {

namespace {

constexpr char k_esc = 27;

int entry_colour(std::int16_t state) {
    switch (state) {
        case state::entry::info: return 8;
        case state::entry::command: return 14;
        case state::entry::on: return 15;
        default: return 0;
    }
}

bool is_switch(std::int16_t state) {
    return state == state::entry::on || state == state::entry::off;
}

// Does not refill the box: on a second call each label is written over itself in its new colour,
// which works only while the labels stay the same.
void draw_entries(state::Program& p, int m, int n, double x0) {
    p.host.surface.set_cursor(x0 + 1, 45);
    for (int i = 1; i <= n; ++i) {
        p.screen.text_colour = static_cast<float>(entry_colour(p.menus.state(m, i)));
        output::write_text(p, " " + p.menus.label(m, i) + "\r\n");
    }
    p.host.surface.set_colour(7);
}

// Exactly one entry of a radio group is on: the chosen one, also when it was on already.
void radio(state::Program& p, int m, int first, int last, int chosen) {
    // Entries that are no switches keep their state, such as window while it is an information
    // line.
    for (int e = first; e <= last; ++e)
        if (is_switch(p.menus.state(m, e))) p.menus.state(m, e) = state::entry::off;
    p.menus.state(m, chosen) = state::entry::on;
}

// Runs after entry i has been flipped, so the states read here are the new ones. Ground and air
// are kept opposite: whichever was flipped sets the other.
void apply_switch_rules(state::Program& p, int m, int i) {
    namespace display = state::display;
    namespace mode = state::mode;
    namespace view = state::view;
    namespace comm = state::comm;
    namespace out = state::output;
    auto& st = p.menus.states[static_cast<std::size_t>(m)];
    const auto in = [i](int first, int last) { return i >= first && i <= last; };
    switch (m) {
        case state::menu::display:
            p.view.redraw = !(i == display::aim && st[display::aim] == state::entry::on);
            break;
        case state::menu::mode:
            if (i == mode::ground)
                st[mode::air] =
                    st[mode::ground] == state::entry::on ? state::entry::off : state::entry::on;
            if (i == mode::air)
                st[mode::ground] =
                    st[mode::air] == state::entry::on ? state::entry::off : state::entry::on;
            break;
        case state::menu::view:
            if (in(view::position, view::distance)) radio(p, m, view::position, view::distance, i);
            break;
        case state::menu::comm:
            if (in(comm::com1, comm::com2)) radio(p, m, comm::com1, comm::com2, i);
            if (in(comm::speed_300, comm::speed_9600))
                radio(p, m, comm::speed_300, comm::speed_9600, i);
            break;
        case state::menu::output:
            if (in(out::to_file, out::to_printer)) radio(p, m, out::to_file, out::to_printer, i);
            break;
        default: break;
    }
}

}  // namespace

char alt_menu_letter(unsigned char scan) {
    static constexpr struct {
        unsigned char scan;
        char letter;
    } k_alt[] = {{32, 'D'}, {47, 'V'}, {31, 'S'}, {50, 'M'}, {33, 'F'},
                 {23, 'I'}, {46, 'C'}, {24, 'O'}, {18, 'E'}};
    for (const auto& a : k_alt)
        if (scan == a.scan) return a.letter;
    return 0;
}

// Eight menus of 54 units each: x = 120 gives floor(2.22) + 1 = 3, the letter S. From 432 to 567,
// where the status fields stand, there is no letter.
char bar_letter(double x) {
    const int n = static_cast<int>(std::floor(x / 54)) + 1;
    if (n >= 1 && n <= 8) return "DVSMFICO"[n - 1];
    if (x > 567) return 'E';
    return 0;
}

void pull_down_menu(state::Program& p, int n, int m) {
    auto& surface = p.host.surface;
    // The same columns as the bar labels: menu 3 opens at column 5, x0 = 108.
    const int column = m < 10 ? 2 * m - 1 : 22;
    const double x0 = 27.0 * (column - 1);
    const double width = m == state::menu::exit ? 58 : 70;
    surface.set_viewport_full();
    output::set_text_frame(p);
    open_box(p, x0, 42, width, 14.0 * n);
    draw_entries(p, m, n, x0);

    int in_question = 0;
    for (;;) {
        int clicked = 0;
        p.input.key.clear();
        show_pointer(p);
        for (;;) {
            if (full_poll(p)) draw_menu_bar(p);
            if (!p.input.key.empty()) break;
            wait_turn(p);
        }
        if (p.input.key == "$" && p.input.left != 0) {
            if (p.input.y < 44) {
                p.input.key = std::string(1, k_esc);
                p.input.left = 0;
            } else if (p.input.x > x0 && p.input.x < x0 + 70) {
                // Rows are 14 high from y = 42: a click at y = 75 gives floor(2.36) + 1 = 3.
                clicked = static_cast<int>(std::floor((p.input.y - 42) / 14)) + 1;
                if (clicked < 1 || clicked > n) clicked = 0;
                if (clicked > 0 && !p.menus.label(m, clicked).empty())
                    p.input.key = std::string(1, state::hot_key(p.menus.label(m, clicked)));
            }
        }
        p.menus.chosen.clear();
        int matched = 0;
        // The loop does not stop at a match, so hot keys have to differ within a menu.
        for (int i = 1; i <= n; ++i) {
            const std::string& label = p.menus.label(m, i);
            if (label.empty() || p.menus.state(m, i) == state::entry::info) continue;
            if (p.input.key != std::string(1, state::hot_key(label))) continue;
            p.menus.chosen = label;
            matched = i;
            auto& state = p.menus.state(m, i);
            if (is_switch(state)) {
                state = state == state::entry::on ? state::entry::off : state::entry::on;
                apply_switch_rules(p, m, i);
            }
            if (p.input.key == "H") {
                // The menu number is also the help section. Help leaves "$" as the input key, and
                // the remaining entries are compared with that.
                show_help(p, m);
                p.view.redraw = true;
            }
        }
        // A click on an information line matches nothing above but is still known by its row; the
        // test after the loop then drops its key.
        in_question = matched ? matched : clicked;
        // [W]INDOW is a view-mode switch that also starts the window command: the menu closes on
        // it.
        const bool starts_window = m == state::menu::view && in_question == state::view::window;
        if (in_question > 0 && is_switch(p.menus.state(m, in_question)) && !starts_window) {
            hide_pointer(p);
            // The poll may have drawn the menu bar, which sets the screen frame.
            output::set_text_frame(p);
            draw_entries(p, m, n, x0);
            continue;
        }
        break;
    }
    if (in_question > 0 && p.menus.state(m, in_question) == state::entry::info) {
        p.menus.chosen.clear();
        p.input.key.clear();
    }
    hide_pointer(p);
    output::set_map_viewport_with_header(p);
    // Back on the pixels it was taken from: the frame of the new viewport would place it lower
    // in the shorter video modes.
    surface.restore_block(p.screen.save_under);

    // A reference, so the extended-key test further down sees a letter stored in between.
    const std::string& key = p.input.key;
    if (p.input.mouse_switch && p.input.y < 42 && key.size() == 1 && key[0] == k_esc) {
        const char letter = bar_letter(p.input.x);
        if (letter) p.input.key = std::string(1, letter);
        p.menus.queued = true;
        p.menus.queued_key = p.input.key;
    }
    // An extended key is a zero character followed by its scan code: 0, 47 queues V. One that
    // opens no menu queues "$".
    if (!key.empty() && key[0] == 0) {
        std::string queued = "$";
        if (key.size() == 2) {
            if (const char letter = alt_menu_letter(static_cast<unsigned char>(key[1])))
                queued = std::string(1, letter);
        }
        p.input.key = queued;
        p.menus.queued = true;
        p.menus.queued_key = queued;
    }
    p.input.left = p.input.right = 0;
}

}  // namespace ui
