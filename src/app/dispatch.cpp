#include "app/dispatch.h"

#include <cmath>
#include <new>

#include "app/error_handler.h"
#include "app/main_loop.h"
#include "app/menu_tree.h"
#include "app/view_commands.h"
#include "labels/labels.h"
#include "output/format.h"
#include "serial/serial_link.h"
#include "settings/settings_file.h"
#include "ui/dialogs.h"
#include "ui/help.h"
#include "ui/menu_bar.h"
#include "ui/mouseuse.h"
#include "ui/pulldown.h"

namespace app {

namespace {

constexpr char k_esc = 27;
constexpr char k_enter = 13;

bool key_is(const Program& p, const char* k) { return p.input.key == k; }

// Commands whose subsystem is still being built say so and change nothing.
void not_available(Program& p) {
    ui::message_box(p, "NOT AVAILABLE YET");
    p.input.key = "$";
}

void open_menu(Program& p, int m) { ui::pull_down_menu(p, entry_count(p, m), m); }

void move_to_pointer(Program& p) { ui::pointer_map_position(p, p.view.centre_east, p.view.centre_north); }

void zoom_by(Program& p, double factor) {
    p.input.left = p.input.right = p.input.middle = 0;
    auto& st = p.menus.states[menu::view];
    st[1] = entry::off;
    st[4] = entry::off;
    st[2] = entry::on;
    p.view.previous_zoom = p.view.zoom;
    p.view.zoom *= factor;
    p.view.redraw = true;
}

// Returns true when the dispatch must leave for the loop top at once.
bool click_translation(Program& p) {
    auto& in = p.input;
    ui::hide_pointer(p);
    p.view.redraw = false;
    if ((key_is(p, "+") || key_is(p, "-")) && p.switch_on(menu::view, 2) && in.y > 44) move_to_pointer(p);
    p.menus.chosen.clear();
    if (in.key != "$" || (in.left == 0 && in.right == 0)) return false;
    if (in.y > 44) {
        // Each view-mode switch acts on its own: "+" and Enter leave [W]INDOW as it was.
        if (p.switch_on(menu::view, 1)) {
            p.view.redraw = true;
            move_to_pointer(p);
        }
        if (p.switch_on(menu::view, 2)) {
            in.key = in.left != 0 ? "+" : "-";
            p.view.redraw = true;
            move_to_pointer(p);
        }
        if (p.switch_on(menu::view, 4) && in.left != 0) in.key = std::string(1, k_enter);
    }
    if (in.y < 27 && in.x > 580) in.key = "H";
    if (in.y > 27 && in.y < 44) {
        in.left = in.right = in.middle = 0;
        const int n = static_cast<int>(std::floor(in.x / 54)) + 1;
        if (n >= 1 && n <= 8) in.key = std::string(1, "DVSMFICO"[n - 1]);
        if (in.x > 567) in.key = "E";
        const int f = static_cast<int>(std::floor(in.x / 27)) + 1;
        if (f >= 18 && f <= 20) {
            set_view_mode(p, f == 18 ? ViewMode::position : f == 19 ? ViewMode::zoom : ViewMode::window);
            if (f == 20) p.menus.chosen = "[W]INDOW";
            in.key = "$";
            ui::draw_menu_bar(p);
        }
        p.view.bar_refresh = true;
        if (f == 21) {
            if (p.view.first_east == 0 && p.view.first_north == 0) {
                ui::prompt_box(p, "select first point");
                p.view.first_point_prompt = true;
            } else {
                ui::prompt_box(p, "select second point");
            }
            set_view_mode(p, ViewMode::distance);
            in.key = "$";
            ui::draw_menu_bar(p);
            p.view.bar_refresh = false;
        }
        in.x = in.y = 0;
    }
    return false;
}

// The [M]ODE menu opens again after each edit until a command that leaves it is chosen.
void mode_menu(Program& p) {
    for (;;) {
        open_menu(p, menu::mode);
        const std::string& c = p.menus.chosen;
        if (c == "[P]LANE" || key_is(p, "A") || key_is(p, "E") || key_is(p, "T") || c == "[S]AVE" || c == "[N]AME")
            not_available(p);
        if (!c.empty() && c != "[P]LANE" && c != "[S]AVE" && c != "[H]ELP") continue;
        p.input.key = "$";
        p.menus.chosen.clear();
        return;
    }
}

void comm_menu(Program& p) {
    const std::string before = p.serial.port_text;
    const bool was_online = p.switch_on(menu::comm, 1);
    open_menu(p, menu::comm);
    serial::rebuild_port_text(p, before, was_online);
    if (p.menus.chosen == "[S]END") serial::send_text(p);
    p.menus.chosen.clear();
    p.input.key = "$";
}

// Steps 1 to 28 of the key dispatch; returns true to leave for the loop top at once.
bool key_dispatch(Program& p) {
    auto& in = p.input;
    auto& v = p.view;
    for (;;) {
        const unsigned char c1 = in.key.empty() ? 255 : static_cast<unsigned char>(in.key.front());
        const unsigned char c2 = in.key.empty() ? 255 : static_cast<unsigned char>(in.key.back());
        if (c1 == k_esc) {
            p.host.text().bell();
            ui::message_box(p, "   PRESS [ESC] AGAIN TO EXIT ... ANY OTHER KEY CONTINUES");
            if (key_is(p, "\x1b")) settings::exit_run(p);
            if (!key_is(p, "U")) in.key = "$";
            v.redraw = true;
        }
        if (key_is(p, "U")) settings::exit_run(p);
        if (key_is(p, "H")) {
            ui::show_help(p, 0);
            return true;
        }
        if (c1 == 0 && in.key.size() == 2) {
            const double step = 1000 * v.zoom;
            switch (c2) {
                case 75: v.centre_east -= step; v.redraw = true; break;
                case 77: v.centre_east += step; v.redraw = true; break;
                case 72: v.centre_north += step; v.redraw = true; break;
                case 80: v.centre_north -= step; v.redraw = true; break;
                case 19: p.menus.chosen = "[R]EPEAT"; break;
                default: break;
            }
            static constexpr struct { unsigned char scan; char letter; } k_alt[] = {
                {32, 'D'}, {47, 'V'}, {31, 'S'}, {50, 'M'}, {33, 'F'}, {23, 'I'}, {46, 'C'}, {24, 'O'}, {18, 'E'}};
            for (const auto& a : k_alt)
                if (c2 == a.scan) in.key = std::string(1, a.letter);
        }
        if (key_is(p, "+")) zoom_by(p, 0.7);
        if (key_is(p, "-")) zoom_by(p, 1 / 0.7);
        if (in.key.size() == 1 && in.key[0] >= '1' && in.key[0] <= '9') {
            static constexpr double k_zooms[] = {0.0019, 0.005, 0.011, 0.05, 0.1, 0.25, 0.5, 0.66, 0.75};
            v.previous_zoom = v.zoom;
            v.zoom = k_zooms[in.key[0] - '1'];
            v.redraw = true;
        }
        if (key_is(p, "0")) {
            v.zoom = 1;
            v.redraw = true;
        }
        if (in.key.size() == 1 && in.key[0] == k_enter) distance_step(p);
        if (key_is(p, "D")) {
            const auto header = p.menus.state(menu::display, 22);
            open_menu(p, menu::display);
            if (header != p.menus.state(menu::display, 22)) {
                full_rebuild(p);
                return true;
            }
            p.menus.chosen.clear();
            in.key = "$";
        }
        if (key_is(p, "S")) {
            const auto show_all = p.menus.state(menu::scenery, 6);
            open_menu(p, menu::scenery);
            if (show_all != p.menus.state(menu::scenery, 6)) v.redraw = true;
            in.key = "$";
        }
        if (key_is(p, "M")) mode_menu(p);
        if (key_is(p, "I")) {
            open_menu(p, menu::info);
            const std::string& c = p.menus.chosen;
            if (!c.empty() && c != "[H]ELP") not_available(p);
            p.menus.chosen.clear();
            in.key = "$";
        }
        if (key_is(p, "F")) {
            open_menu(p, menu::find);
            if (p.menus.chosen == "[M]ODE") {
                centre_on_mode(p);
            } else if (p.menus.chosen == "[S]ERIAL") {
                serial::goto_received_position(p);
                p.menus.chosen.clear();
            }
            in.key = "$";
        }
        if (key_is(p, "C")) comm_menu(p);
        if (key_is(p, "V")) {
            open_menu(p, menu::view);
            const std::string c = p.menus.chosen;
            if (c == "[X] ZOOM") zoom_factor_input(p);
            else if (c == "[R]EDRAW") redraw_command(p);
            else if (c == "[C]ENTER") view_reset(p);
            in.key = "$";
        }
        if (key_is(p, "O")) {
            open_menu(p, menu::output);
            const std::string& c = p.menus.chosen;
            if (c == "[F]ILENAME") output_file_name_input(p);
            else if (!c.empty() && c != "[H]ELP" && c != "[1] FILE" && c != "[2] PRINTER") not_available(p);
            p.menus.chosen.clear();
            in.key = "$";
        }
        if (key_is(p, "E")) {
            open_menu(p, menu::exit);
            const std::string c = p.menus.chosen;
            if (c == "SHE[L]L") {
                shell(p);
                return true;
            }
            if (c == "[E]XIT") {
                in.key = "E";
                settings::exit_run(p);
            }
            if (c == "[S]AVE") {
                in.key = "U";
                settings::exit_run(p);
            }
            in.key = "$";
        }
        const std::string chosen = p.menus.chosen;
        const bool have_sceneries = p.catalogue.count > 0;
        if (chosen == "[P]UT LABEL") {
            labels::put_label(p);
            v.redraw = true;
            in.key = "$";
            p.menus.chosen.clear();
        }
        if (chosen == "[A]REA" || chosen == "A[L]L" ||
            (have_sceneries && (chosen == "[C]ENTER" || chosen == "[D]ELETE" || chosen == "[R]ADIUS"))) {
            not_available(p);
            p.menus.chosen.clear();
        }
        if (chosen == "[W]INDOW") window_command(p);
        if (chosen == "[F]ULL" || key_is(p, " ")) {
            map_overview(p);
            full_rebuild(p);
            return true;
        }
        if (chosen == "[R]EPEAT") repeat_search(p);
        if (chosen == "[G]OTO") scenery_search(p);
        if (p.menus.queued) {
            in.key = p.menus.queued_key;
            p.menus.queued = false;
            p.menus.queued_key.clear();
            continue;
        }
        return false;
    }
}

}  // namespace

Station idle_wait(Program& p) {
    if (p.input.key.empty()) {
        ui::set_full_pointer_range(p);
        ui::show_pointer(p);
    }
    const Input& in = p.input;
    while (in.key.empty()) {
        ui::full_poll(p);
        if (!in.key.empty()) break;
        if (in.left == 0 && in.right == 0 && in.middle == 0 && p.switch_on(menu::comm, 1)) {
            // The link's step waits on the line and the user itself.
            if (serial::idle_step(p)) return Station::loop_top;
            continue;
        }
        ui::wait_turn(p);
    }
    return Station::dispatch;
}

Station dispatch(Program& p) {
    if (click_translation(p)) return Station::loop_top;
    if (key_dispatch(p)) return Station::loop_top;
    clamp_zoom(p);
    p.input.key.clear();
    p.input.left = p.input.right = 0;
    return p.view.redraw || p.view.bar_refresh ? Station::loop_top : Station::idle_wait;
}

void output_file_name_input(Program& p) {
    std::string name = output::trim(ui::text_input(p, "PLEASE ENTER NEW OUTPUT FILE NAME [" + p.settings.output_name + "]:", 8));
    if (auto dot = name.find('.'); dot != std::string::npos) name.erase(dot);
    if (auto bs = name.find('\\'); bs != std::string::npos) name.erase(0, bs + 1);
    if (auto colon = name.find(':'); colon != std::string::npos) name.erase(0, colon + 1);
    // On this host "/" separates directories too: nothing may reach outside the output directory.
    if (auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    name = output::trim(name);
    if (!name.empty()) {
        p.settings.output_name = name;
        ui::message_box(p, "output file name changed to " + name + "[.EXT]");
    } else {
        p.host.text().bell();
        ui::message_box(p, "OUTPUT FILE NAME UNCHANGED");
    }
}

void run_main_loop(Program& p) {
    full_rebuild(p);
    Station next = Station::loop_top;
    for (;;) {
        try {
            switch (next) {
                case Station::loop_top:
                    loop_top(p);
                    next = Station::idle_wait;
                    break;
                case Station::idle_wait: next = idle_wait(p); break;
                case Station::dispatch: next = dispatch(p); break;
            }
        } catch (const platform::RuntimeError& e) {
            if (e.code == platform::err::refused) {
                // A refused operation outside the surface: absorbed while the allowance lasts.
                if (!absorb_refused(p)) fatal_error(p, e.code);
                p.input.key.clear();
                next = Station::idle_wait;
                continue;
            }
            if (e.code != platform::err::overflow) fatal_error(p, e.code);
            // A redraw at the earlier zoom factor on a screen built anew.
            recover_overflow(p);
            clamp_zoom(p);
            full_rebuild(p);
            p.input.key.clear();
            next = Station::loop_top;
        } catch (const std::bad_alloc&) {
            fatal_error(p, platform::err::out_of_memory);
        } catch (const std::exception&) {
            fatal_error(p, platform::err::internal);
        }
    }
}

}  // namespace app
