/*
 * Opens one menu under its label in the bar, turns a key or click into an entry and puts the
 * screen back. A click is first replaced by the hot key of the entry under it, so both inputs run
 * through the same matching. A switch is flipped, the rules of its group are applied and, apart
 * from [W]INDOW, the menu stays open with its entries drawn again; a command or an input that fits
 * no entry closes it. The outcome is left in the chosen label, the input key and, for a jump to
 * another menu, the queued key.
 */
#include "ui/pulldown.h"

#include <cmath>

#include "output/coords.h"
#include "output/stroke_font.h"
#include "platform/keys.h"
#include "state/menu_tree.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"

namespace ui {

namespace {

constexpr char k_esc = 27;

// The colour is what shows an entry's state in the menu: 15 for on, 14 for a command, 8 for an
// information line and 0 for the rest, such as off.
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

void draw_entries(state::Program& p, int menu, int entry_count, double left) {
    p.host.surface.set_cursor(left + 1, 45);
    for (int i = 1; i <= entry_count; ++i) {
        p.screen.text_colour = static_cast<state::Colour>(entry_colour(p.menus.state(menu, i)));
        output::write_text(p, " " + p.menus.label(menu, i) + "\r\n");
    }
    p.host.surface.set_colour(7);
}

// Exactly one entry of a radio group is on: the chosen one, also when it was on already.
void radio(state::Program& p, int menu, int first, int last, int chosen) {
    // Information lines keep their state, so [W]INDOW stays one without a mouse when another view
    // mode is chosen.
    for (int e = first; e <= last; ++e)
        if (is_switch(p.menus.state(menu, e))) p.menus.state(menu, e) = state::entry::off;
    // The caller has already flipped the entry, so choosing one that was on arrives here as off
    // and is put on again.
    p.menus.state(menu, chosen) = state::entry::on;
}

void apply_switch_rules(state::Program& p, int menu, int entry) {
    namespace display = state::display;
    namespace mode = state::mode;
    namespace view = state::view;
    namespace comm = state::comm;
    namespace out = state::output;
    auto& st = p.menus.states[static_cast<std::size_t>(menu)];
    const auto in = [entry](int first, int last) { return entry >= first && entry <= last; };
    switch (menu) {
        case state::menu::display:
            // A display switch asks for a redraw, except aim when it has just gone on; the state
            // read here is the one after the flip.
            p.view.redraw = !(entry == display::aim && st[display::aim] == state::entry::on);
            break;
        case state::menu::mode:
            // Ground and air are kept opposite: turning either one off turns the other on.
            if (entry == mode::ground)
                st[mode::air] =
                    st[mode::ground] == state::entry::on ? state::entry::off : state::entry::on;
            if (entry == mode::air)
                st[mode::ground] =
                    st[mode::air] == state::entry::on ? state::entry::off : state::entry::on;
            break;
        case state::menu::view:
            if (in(view::position, view::distance))
                radio(p, menu, view::position, view::distance, entry);
            break;
        case state::menu::comm:
            if (in(comm::com1, comm::com2)) radio(p, menu, comm::com1, comm::com2, entry);
            if (in(comm::speed_300, comm::speed_9600))
                radio(p, menu, comm::speed_300, comm::speed_9600, entry);
            break;
        case state::menu::output:
            if (in(out::to_file, out::to_printer))
                radio(p, menu, out::to_file, out::to_printer, entry);
            break;
        default: break;
    }
}

}  // namespace

void pull_down_menu(state::Program& p, int entry_count, int menu) {
    auto& surface = p.host.surface;
    const int column = menu < 10 ? 2 * menu - 1 : 22;  // under its label in the bar
    const double x0 = k_bar_column_px * (column - 1);
    const double width = menu == state::menu::exit ? 58 : 70;
    surface.set_viewport_full();
    output::set_text_frame(p);
    open_box(p, x0, 42, width, 14.0 * entry_count);
    draw_entries(p, menu, entry_count, x0);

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
            // A click on the bar counts as ESC here; after the loop its x decides which menu is to
            // open next.
            if (p.input.y < k_bar_bottom) {
                p.input.key = std::string(1, k_esc);
                p.input.left = 0;
            } else if (p.input.x > x0 && p.input.x < x0 + 70) {
                // Rows are 14 pixels high from y = 42: a click at y = 75 gives floor(33 / 14) + 1
                // = 3.
                clicked = static_cast<int>(std::floor((p.input.y - 42) / 14)) + 1;
                if (clicked < 1 || clicked > entry_count) clicked = 0;
                if (clicked > 0 && !p.menus.label(menu, clicked).empty())
                    p.input.key = std::string(1, state::hot_key(p.menus.label(menu, clicked)));
            }
        }
        p.menus.chosen.clear();
        int matched = 0;
        for (int i = 1; i <= entry_count; ++i) {
            const std::string& label = p.menus.label(menu, i);
            if (label.empty() || p.menus.state(menu, i) == state::entry::info) continue;
            if (p.input.key != std::string(1, state::hot_key(label))) continue;
            p.menus.chosen = label;
            matched = i;
            auto& state = p.menus.state(menu, i);
            if (is_switch(state)) {
                state = state == state::entry::on ? state::entry::off : state::entry::on;
                apply_switch_rules(p, menu, i);
            }
            if (p.input.key == "H") {
                show_help(p, menu);
                p.view.redraw = true;
            }
        }
        // A clicked information line matches nothing, so its number is kept from the click and the
        // test after the loop can clear the key.
        in_question = matched ? matched : clicked;
        // [W]INDOW is a view-mode switch that also starts the window command: the menu closes on
        // it.
        const bool starts_window = menu == state::menu::view && in_question == state::view::window;
        if (in_question > 0 && is_switch(p.menus.state(menu, in_question)) && !starts_window) {
            hide_pointer(p);
            // A view-mode step during the wait has the bar drawn in the screen frame, so the text
            // frame is set again before the entries are written.
            output::set_text_frame(p);
            draw_entries(p, menu, entry_count, x0);
            continue;
        }
        break;
    }
    if (in_question > 0 && p.menus.state(menu, in_question) == state::entry::info) {
        p.menus.chosen.clear();
        p.input.key.clear();
    }
    hide_pointer(p);
    output::set_map_viewport_with_header(p);
    // Back on the pixels it was taken from: the frame of the new viewport would place it lower
    // in the shorter video modes.
    surface.restore_block(p.screen.save_under);

    const std::string& key = p.input.key;
    // An ESC with the pointer over the bar queues the letter of the menu whose label lies there;
    // between labels the ESC itself is queued. key is a reference to the input key, so the next
    // test sees the letter.
    if (p.input.mouse_switch && p.input.y < 42 && key.size() == 1 && key[0] == k_esc) {
        const char letter = bar_letter(p.input.x);
        if (letter) p.input.key = std::string(1, letter);
        p.menus.queued = true;
        p.menus.queued_key = p.input.key;
    }
    // An extended key is a zero byte followed by a scan code: Alt with V queues "V", a key that
    // opens no menu queues "$".
    if (!key.empty() && key[0] == 0) {
        std::string queued = "$";
        if (key.size() == 2) {
            if (const char letter = alt_menu_letter(platform::keys::scan_of(key)))
                queued = std::string(1, letter);
        }
        p.input.key = queued;
        p.menus.queued = true;
        p.menus.queued_key = queued;
    }
    p.input.left = p.input.right = 0;
}

}  // namespace ui
